#include "Gfx/gfx_drawobjactor.h"

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_drawscreen.h"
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
    ObjectTransforms transforms;
    transforms.world = GetWorldMatrix();
    DrawScreen* screen = DrawScreen::Instance();
    if (std::shared_ptr<Camera> camera = screen ? screen->GetActiveCamera() : nullptr) {
        transforms.viewProjection = camera->GetViewProjection();
        transforms.view = camera->GetView();
    }
    transforms.radius = GetRadius();
    Effect::SetPerObject(state.effect, transforms, [stateMan](int tag) {
        std::shared_ptr<Texture> texture;
        stateMan->RequestTexture(tag, texture);
        return texture;
    });
    const int passes = CurrentPassCount(state.effect);
    for (int pass = 0; pass < passes; ++pass) {
        stateMan->BeginState(pass);
        state.model->Draw(device);
    }
}

}  // namespace Gfx
