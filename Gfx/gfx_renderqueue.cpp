/*
 * Collects draw objects into nine layer lists, each keyed by the object's top state. Render sorts
 * some layers, then walks the layers in kDrawOrder. For each layer it sets device state, draws the
 * items and clears the list. Instanced items are merged in one DrawObjInstanced batch and particle
 * systems in a ParticleBatch, and both are flushed at the end of each layer. Draw calls are
 * counted with and without instancing, and the largest counts are kept.
 */
#include "Gfx/gfx_renderqueue.h"

#include <algorithm>
#include <tuple>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_particlebatch.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "util/HtmlLog.h"

namespace Gfx {

namespace {

// The unculled particles (the scene's, and the interface layer's of the HUD)
// go before the UI layer, so every screen-space quad lies over them.
constexpr uint32_t kDrawOrder[RenderQueue::kLayerCount] = {
    RenderQueue::LAYER_SKY,         RenderQueue::LAYER_OPAQUE, RenderQueue::LAYER_TRANSLUCENT_BLEND,
    RenderQueue::LAYER_TRANSLUCENT, RenderQueue::LAYER_FADED,  RenderQueue::LAYER_PARTICLES,
    RenderQueue::LAYER_UI,          RenderQueue::LAYER_TEXT,   RenderQueue::LAYER_OVERLAY};

// Sorts descending on effect, then model, then texture. Items that share state end up next to each
// other, which cuts state changes. list::sort keeps equal keys in their order.
bool CompareState(const QueueItem& a, const QueueItem& b) {
    return std::make_tuple(a.effectTag, a.modelTag, a.textureTag) >
           std::make_tuple(b.effectTag, b.modelTag, b.textureTag);
}

// The greatest z comes first, matching the far-to-near order of the UI layer.
bool CompareUIDepth(const QueueItem& a, const QueueItem& b) {
    return a.object->GetPosition().z > b.object->GetPosition().z;
}

void EndEffect() {
    GfxEngine* engine = GfxEngine::Instance();
    if (engine && engine->GetStateMan()) {
        engine->GetStateMan()->EndEffect();
    }
}

// Turning blending on also sets the usual source-alpha and inverse-source-alpha factors. Turning
// it off changes only the enable flag.
void SetBlending(const DevicePtr& device, bool on) {
    device->SetRenderState(Platform::RenderState::AlphaBlendEnable, on ? 1u : 0u);
    if (on) {
        device->SetRenderState(Platform::RenderState::SrcBlend, Platform::BLEND_SRCALPHA);
        device->SetRenderState(Platform::RenderState::DestBlend, Platform::BLEND_INVSRCALPHA);
    }
}

}  // namespace

// One empty list for each layer.
RenderQueue::RenderQueue() : layers(kLayerCount) {}

RenderQueue::~RenderQueue() {
    Utility::GfxLog().Write(Utility::LOG_WARNING, "Max draw calls was: %i", maxDrawCalls);
    Utility::GfxLog().Write(Utility::LOG_WARNING, "Max draw calls without instancing was: %i",
                            maxDrawCallsWithoutInstancing);
}

bool RenderQueue::Add(uint32_t layer, const std::shared_ptr<IDrawObj>& object) {
    if (layer >= kLayerCount || !object) {
        Utility::GfxLog().Write(Utility::LOG_WARNING, "RenderQueue::Add: Invalid layer %u", layer);
        return false;
    }
    const GfxState& state = object->TopState();
    if (!state.effect || !state.model) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "RenderQueue::Add: Object %i has no effect or model",
                                object->GetId());
        return false;
    }
    QueueItem item;
    item.effectTag = state.effect->GetId();
    item.modelTag = state.model->GetTag();
    // -1 marks a missing texture. It sorts below any non-negative texture id with the same effect
    // and model.
    item.textureTag = state.texture ? state.texture->GetId() : -1;
    item.object = object;
    layers[layer].push_back(std::move(item));
    return true;
}

void RenderQueue::Sort() {
    layers[LAYER_OPAQUE].sort(CompareState);
    // Without a camera, layers 3 and 4 stay in the order they were added.
    const std::shared_ptr<Camera> camera = cameraSource ? cameraSource() : nullptr;
    if (camera) {
        const Geometry::Vector3 eye = camera->GetEye();
        const Geometry::Vector3 view = Geometry::NegateVector3(camera->GetBack());
        // Depth runs along the view direction from the eye; the farthest item is drawn first.
        const auto backToFront = [&eye, &view](const QueueItem& a, const QueueItem& b) {
            const float depthA =
                Geometry::Dot(Geometry::Subtract(a.object->GetPosition(), eye), view);
            const float depthB =
                Geometry::Dot(Geometry::Subtract(b.object->GetPosition(), eye), view);
            return depthA > depthB;
        };
        layers[LAYER_FADED].sort(backToFront);
        layers[LAYER_TRANSLUCENT].sort(backToFront);
    }
    layers[LAYER_UI].sort(CompareUIDepth);
}

void RenderQueue::SetUpLayer(uint32_t layer, const DevicePtr& device) {
    switch (layer) {
        case LAYER_SKY:
            EndEffect();
            SetBlending(device, false);
            break;
        case LAYER_TRANSLUCENT_BLEND:
            SetBlending(device, true);
            break;
        case LAYER_TRANSLUCENT:
            // Called after Sort, so particles added to layer 3 stay unsorted at its end. Items it
            // adds to layer 6 are still drawn, because layer 6 comes later in kDrawOrder.
            if (particleSource) {
                particleSource(*this);
            }
            break;
        case LAYER_UI:
            EndEffect();
            // UI quads are drawn without the stencil test and with alpha blending.
            device->SetRenderState(Platform::RenderState::StencilEnable, 0u);
            SetBlending(device, true);
            break;
        case LAYER_TEXT:
            if (textMan) {
                textMan->Render();
            }
            break;
        default:
            break;
    }
}

void RenderQueue::DrawTextsBehind(float depth, const DevicePtr& device) {
    // The effect is ended even when the text draws nothing. The call is counted and the UI state
    // is set up again only when RenderBehind reports that it drew.
    if (!textMan || !textMan->IsWaitingBehind(depth)) return;
    // The texts' sprite brings its own effect and states; the quads after
    // it begin theirs again.
    EndEffect();
    if (textMan->RenderBehind(depth)) {
        ++drawCalls;
        ++drawCallsWithoutInstancing;
        SetUpLayer(LAYER_UI, device);
    }
}

void RenderQueue::Render(const DevicePtr& device) {
    // The maximum takes last frame's counts before they are reset. The frame drawn here joins it
    // on the next call.
    maxDrawCalls = std::max(maxDrawCalls, drawCalls);
    maxDrawCallsWithoutInstancing =
        std::max(maxDrawCallsWithoutInstancing, drawCallsWithoutInstancing);
    drawCalls = 0;
    drawCallsWithoutInstancing = 0;

    Sort();
    if (textMan) textMan->BeginFrame();
    DrawObjInstanced batch(device, GfxState{});
    // A limit of 1 makes each instanced item its own draw, with the same state.
    if (!instancing) batch.SetLimit(1);
    ParticleBatch particles(device);
    batch.SetCamera(cameraSource ? cameraSource() : nullptr);

    for (const uint32_t layer : kDrawOrder) {
        SetUpLayer(layer, device);
        for (const QueueItem& item : layers[layer]) {
            IDrawObj& object = *item.object;
            if (layer == LAYER_UI) DrawTextsBehind(object.GetPosition().z, device);
            const GfxState& state = object.TopState();
            if (state.flags & STATE_INSTANCED) {
                // A change of state is counted as a draw call when SetState reports one.
                if (batch.SetState(state)) {
                    ++drawCalls;
                }
                Geometry::Quaternion orientation = object.GetOrientation();
                // An orientation that cannot be normalized, such as all zeros, is drawn as the
                // identity.
                if (!Geometry::TryQuatNormalize(orientation)) {
                    orientation = Geometry::IdentityQuaternion;
                }
                if (batch.AddInstance(object.GetPosition(), object.GetScale(), orientation,
                                      state.material.get(), state.alpha)) {
                    ++drawCalls;
                }
                ++drawCallsWithoutInstancing;
            } else if (auto* system = instancing ? dynamic_cast<DrawObjPSys*>(&object) : nullptr) {
                drawCalls += particles.Add(*system);
                ++drawCallsWithoutInstancing;
            } else {
                // Particles queued before it stay before it.
                drawCalls += particles.Flush();
                ++drawCalls;
                ++drawCallsWithoutInstancing;
                object.Draw(device);
            }
            // This pops the fade state that Spatial pushes on layer 4 items. The count check keeps
            // the base state.
            if (layer == LAYER_FADED && object.StateCount() > 1) {
                object.PopState();
            }
        }
        // Anything still batched is drawn before the layer ends. The batch's draw is counted even
        // when it holds nothing.
        drawCalls += particles.Flush();
        ++drawCalls;
        ++drawCallsWithoutInstancing;
        batch.Draw(device);
        // Clearing releases the queue's references, which have kept each object alive until now.
        layers[layer].clear();
    }
}

}  // namespace Gfx
