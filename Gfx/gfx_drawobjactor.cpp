/*
 * Draws the top state's model once per pass of the effect's current technique, after setting the
 * state and the per-object values. Without a state manager, effect or model it draws nothing.
 */
#include "Gfx/gfx_drawobjactor.h"

#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"

namespace Gfx {

void DrawObjActor::Draw(Platform::DevicePtr device) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    const GfxState& state = TopState();
    if (!stateMan || !state.effect || !state.model) {
        return;
    }
    stateMan->SetState(state);
    SetPerObjectParameters(*stateMan);
    const int passes = CurrentPassCount(state.effect);
    for (int pass = 0; pass < passes; ++pass) {
        stateMan->BeginState(pass);
        state.model->Draw(device);
    }
}

}  // namespace Gfx
