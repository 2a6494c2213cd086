/*
 * Collects copies of the instance model into per-copy arrays and draws them in one call per pass.
 * The batch is drawn when the limit is reached, when a differing state or a new limit comes, or
 * when Draw is called. The batch keeps a single state, replaced in place, and uses its own camera
 * rather than the draw screen's.
 */
#include "Gfx/gfx_drawobjinstanced.h"

#include <algorithm>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "platform/gfx/Effect.h"

namespace Gfx {

int CurrentPassCount(const std::shared_ptr<Effect>& effect) {
    if (!effect || !effect->GetEffect()) {
        return 0;
    }
    const Platform::DeviceEffect& deviceEffect = *effect->GetEffect();
    const Platform::EffectHandle technique = deviceEffect.GetCurrentTechnique();
    const auto& techniques = deviceEffect.Description().techniques;
    // A missing handle or an index outside the effect's technique list counts as no passes.
    if (!technique || technique.index < 0 ||
        technique.index >= static_cast<int>(techniques.size())) {
        return 0;
    }
    return static_cast<int>(techniques[technique.index].passes.size());
}

DrawObjInstanced::DrawObjInstanced(Platform::DevicePtr device, const GfxState& state)
    : IDrawObj(0, Geometry::Vector3{}, Geometry::IdentityQuaternion, Geometry::Vector3{}, state),
      device(std::move(device)) {}

bool DrawObjInstanced::SetState(const GfxState& state) {
    const GfxState& current = TopState();
    // Only texture, effect id and technique are compared. A state differing only in flags or
    // material keeps the old state. With no current effect, the new state is always taken.
    if (current.effect && state.texture == current.texture && state.effect &&
        state.effect->GetId() == current.effect->GetId() && state.technique == current.technique) {
        return false;
    }
    const bool flushed = pending > 0;
    if (flushed) {
        // Pending copies are drawn with the old state before it is replaced.
        Draw(device);
    }
    GfxState copy = state;
    // The batch always draws the instance model, whatever the given state names.
    copy.RequestModel(kInstanceModelTag);
    // Replaced rather than pushed, so the stack stays one state deep.
    states.back() = std::move(copy);
    return flushed;
}

void DrawObjInstanced::SetLimit(uint32_t copies) {
    Draw(device);
    // Example: 0 becomes 1 and 100 becomes 45.
    limit = std::clamp<uint32_t>(copies, 1u, kInstanceLimit);
}

bool DrawObjInstanced::AddInstance(const Geometry::Vector3& position,
                                   const Geometry::Vector3& instanceScale,
                                   const Geometry::Quaternion& instanceOrientation,
                                   const Material* material, float alpha) {
    scales.push_back({instanceScale.x, instanceScale.y, instanceScale.z, 0.0f});
    positions.push_back({position.x, position.y, position.z, 0.0f});
    // Quaternions are packed w first, then x, y, z.
    orientations.push_back({instanceOrientation.w, instanceOrientation.x, instanceOrientation.y,
                            instanceOrientation.z});
    if (material) {
        const Material& m = *material;
        colours.push_back({m.diffuse.x, m.diffuse.y, m.diffuse.z, alpha});
        emissives.push_back({m.emissive.x, m.emissive.y, m.emissive.z, 0.0f});
        // The specular power rides in the fourth component.
        speculars.push_back({m.specular.x, m.specular.y, m.specular.z, m.power});
    } else {
        colours.push_back({1.0f, 1.0f, 1.0f, alpha});
        emissives.push_back({0.0f, 0.0f, 0.0f, 0.0f});
        speculars.push_back({0.0f, 0.0f, 0.0f, 0.0f});
    }
    ++pending;
    // Example: with the limit at 45, the 45th copy triggers the draw and returns true.
    if (pending >= limit) {
        Draw(device);
        return true;
    }
    return false;
}

void DrawObjInstanced::Draw(Platform::DevicePtr drawDevice) {
    // An empty batch keeps the previous primitive count.
    if (pending == 0) {
        return;
    }
    const GfxState& state = TopState();
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    lastPrimitives = 0;
    if (stateMan && state.effect && state.model) {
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
        state.effect->SetVectorArray("PositionArray", positions);
        state.effect->SetVectorArray("ScaleArray", scales);
        state.effect->SetVectorArray("OrientationArray", orientations);
        state.effect->SetVectorArray("ColorArray", colours);
        state.effect->SetVectorArray("EmissiveArray", emissives);
        state.effect->SetVectorArray("SpecularArray", speculars);
        const int indexCount = state.model->GetIndexCount();
        // Example: a 36-index model with 45 copies asks for 36 * 45 / 3 = 540 primitives.
        lastPrimitives = indexCount > 0 ? static_cast<uint32_t>(indexCount) * pending / 3u : 0u;
        const int passes = CurrentPassCount(state.effect);
        for (int pass = 0; pass < passes; ++pass) {
            stateMan->BeginState(pass);
            state.model->DrawRange(0, lastPrimitives, drawDevice);
        }
    }
    // The arrays are cleared even when nothing could be drawn, so those copies are dropped.
    scales.clear();
    positions.clear();
    orientations.clear();
    colours.clear();
    emissives.clear();
    speculars.clear();
    pending = 0;
}

}  // namespace Gfx
