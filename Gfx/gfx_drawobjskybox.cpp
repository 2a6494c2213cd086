/*
 * Draws a box of textured faces that is re-centred on the active camera's eye at each draw. Draw
 * reads the top graphics state, moves the object to the eye at scale 2, and applies the state and
 * per-object effect parameters through the engine's state manager. Then, for every effect pass, it
 * commits each face's texture and draws that face's range of the model.
 */
#include "Gfx/gfx_drawobjskybox.h"

#include <algorithm>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"

namespace Gfx {

// Id 0, origin, identity rotation and unit scale are placeholders; Draw overwrites position and
// scale before every use.
DrawObjSkyBox::DrawObjSkyBox(const GfxState& state, std::vector<std::shared_ptr<Texture>> textures)
    : IDrawObj(0, Geometry::Vector3{}, Geometry::IdentityQuaternion, Geometry::Vector3{1, 1, 1},
               state),
      textures(std::move(textures)) {}

void DrawObjSkyBox::Draw(Platform::DevicePtr device) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    const GfxState& state = TopState();
    if (!stateMan || !state.effect || !state.model) return;

    DrawScreen* screen = DrawScreen::Instance();
    const std::shared_ptr<Camera> camera = screen ? screen->GetActiveCamera() : nullptr;
    // Without an active camera the box keeps its last position, and the camera matrices below stay
    // default.
    if (camera) position = camera->GetEye();
    scale = Geometry::Vector3{2.0f, 2.0f, 2.0f};
    // Position and scale were written directly, so the object is marked dirty before its world
    // matrix is read.
    dirty = true;

    stateMan->SetState(state);
    ObjectTransforms transforms;
    transforms.world = GetWorldMatrix();
    if (camera) {
        transforms.viewProjection = camera->GetViewProjection();
        transforms.view = camera->GetView();
    }
    transforms.radius = GetRadius();
    Effect::SetPerObject(state.effect, transforms, [stateMan](int tag) {
        std::shared_ptr<Texture> texture;
        stateMan->RequestTexture(tag, texture);
        return texture;
    });
    // A box given fewer than six textures leaves the missing faces out.
    const size_t faces = std::min(textures.size(), kFaceCount);
    const int passes = CurrentPassCount(state.effect);
    for (int pass = 0; pass < passes; ++pass) {
        stateMan->BeginState(pass);
        for (size_t face = 0; face < faces; ++face) {
            stateMan->CommitTexture(textures[face]);
            // Face i starts at 6 * i with a count of 2, so face 3 starts at 18.
            state.model->DrawRange(static_cast<unsigned>(6 * face), 2, device);
        }
    }
}

}  // namespace Gfx
