/*
 * Fills the asset fields of a GfxState by tag through the graphics engine's asset states.
 * EngineStates finds those states and, when the engine or its states are missing, logs a warning
 * naming the calling method. Each Request method then hands its own field to the state manager to
 * fill.
 */
#include "Gfx/gfx_gfxstate.h"

#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "util/HtmlLog.h"

namespace Gfx {

namespace {

StateMan* EngineStates(const char* caller) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* states = engine ? engine->GetStateMan() : nullptr;
    if (!states)
        Utility::GfxLog().Write(Utility::LOG_WARNING, "%s: The graphics engine has no asset states",
                                caller);
    return states;
}

}  // namespace

bool GfxState::RequestModel(int tag) {
    StateMan* states = EngineStates("GfxState::RequestModel");
    // With no states it returns false and leaves the field untouched; otherwise it returns the
    // state manager's answer.
    return states && states->RequestModel(tag, model);
}

bool GfxState::RequestMaterial(int tag) {
    StateMan* states = EngineStates("GfxState::RequestMaterial");
    return states && states->RequestMaterial(tag, material);
}

bool GfxState::RequestTexture(int tag) {
    StateMan* states = EngineStates("GfxState::RequestTexture");
    return states && states->RequestTexture(tag, texture);
}

bool GfxState::RequestEffect(int tag) {
    StateMan* states = EngineStates("GfxState::RequestEffect");
    return states && states->RequestEffect(tag, effect);
}

bool GfxState::RequestTechnique(int tag) {
    StateMan* states = EngineStates("GfxState::RequestTechnique");
    // The tag resolves to the technique's name string, which is stored in the technique field.
    return states && states->RequestTechnique(tag, technique);
}

}  // namespace Gfx
