/*
 * Holds the scene's draw objects by id: world objects, the animated ones among them, and UI
 * objects, plus one sky box and one overlay. It also owns the particle manager, its interface
 * layer and the text manager. The static Create functions build an object and register it with the
 * screen's Spatial, returning it through out. Each frame, UpdateTime advances the particles and
 * animation clocks, and Update fills the render queue. Update culls world objects against the
 * camera, fades those nearer than a followed target, and sorts the rest into layers by alpha and
 * effect.
 */
#include "Gfx/gfx_spatial.h"

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjactor.h"
#include "Gfx/gfx_drawobjactoranimated.h"
#include "Gfx/gfx_drawobjskybox.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

namespace {
// Objects with a top alpha below this are not queued at all.
constexpr float kMinDrawnAlpha = 0.04f;
// The alpha given to objects between the eye and a followed target.
constexpr float kFadedAlpha = 0.25f;
// Objects whose top effect has this id go to the blended translucent layer.
constexpr int kBlendedEffectTag = 12;
}  // namespace

Spatial::Spatial(const std::string& configPath)
    : fadeFrustum(std::make_shared<Frustum>(1.0471976f, 1.3333333f, 0.5f, 100.0f)),
      particleMan(std::make_unique<ParticleMan>(configPath)),
      interfaceParticles(particleMan->CreateInterfaceLayer()) {
    GfxEngine* engine = GfxEngine::Instance();
    // With no engine or core, textMan stays null. RenderQueue checks for a null text manager
    // before using it.
    if (engine && engine->GetCore()) {
        textMan = std::make_unique<TextMan>(*engine->GetCore());
    }
    GfxLog().Write(Utility::LOG_ALLOC, "Spatial class created");
}

Spatial::~Spatial() {
    textMan.reset();
    // The interface layer came from the particle manager, so it is released before the manager.
    interfaceParticles.reset();
    particleMan.reset();
    GfxLog().Write(Utility::LOG_ALLOC, "Spatial class destroyed");
    overlay.reset();
    uiObjects.clear();
    animatedObjects.clear();
    objects.clear();
    skyBox.reset();
    fadeFrustum.reset();
}

std::shared_ptr<IDrawObj>& Spatial::CreateObjectOriented(DrawScreen& screen,
                                                         std::shared_ptr<IDrawObj>& out, int32_t id,
                                                         const Geometry::Vector3& position,
                                                         const Geometry::Quaternion& orientation,
                                                         const Geometry::Vector3& scale,
                                                         const GfxState& state) {
    // Registering an id that is already in use replaces the earlier object in the map.
    out = std::make_shared<DrawObjActor>(id, position, orientation, scale, state);
    screen.GetSpatial()->objects[id] = out;
    return out;
}

std::shared_ptr<IDrawObj>& Spatial::CreateAnimatedObject(DrawScreen& screen,
                                                         std::shared_ptr<IDrawObj>& out, int32_t id,
                                                         const Geometry::Vector3& position,
                                                         const Geometry::Quaternion& orientation,
                                                         const Geometry::Vector3& scale,
                                                         const GfxState& state) {
    auto animated = std::make_shared<DrawObjActorAnimated>(id, position, orientation, scale, state,
                                                           screen.GetTime());
    Spatial& spatial = *screen.GetSpatial();
    // Kept in both maps, so UpdateTime advances its clock and DestroyObject removes it from both.
    spatial.objects[id] = animated;
    spatial.animatedObjects[id] = animated;
    out = animated;
    return out;
}

std::shared_ptr<IDrawObj>& Spatial::CreateObject(DrawScreen& screen, std::shared_ptr<IDrawObj>& out,
                                                 int32_t id, const Geometry::Vector3& position,
                                                 const Geometry::Vector3& scale,
                                                 const GfxState& state) {
    out = std::make_shared<DrawObjActor>(id, position, Geometry::IdentityQuaternion, scale, state);
    // These go in the UI map, with no rotation; Update queues them on the UI layer without
    // culling.
    screen.GetSpatial()->uiObjects[id] = out;
    return out;
}

std::shared_ptr<IDrawObj>& Spatial::CreateUIObject(DrawScreen& screen,
                                                   std::shared_ptr<IDrawObj>& out,
                                                   const Geometry::Vector3& position,
                                                   const Geometry::Vector3& scale,
                                                   const GfxState& state) {
    out = std::make_shared<DrawObjActor>(0, position, Geometry::IdentityQuaternion, scale, state);
    // There is only one overlay, so a new one replaces the last. Its id is always 0.
    screen.GetSpatial()->overlay = out;
    return out;
}

std::shared_ptr<IDrawObj>& Spatial::CreateUIObject(DrawScreen& screen,
                                                   std::shared_ptr<IDrawObj>& out, int32_t id,
                                                   const Geometry::Vector3& position,
                                                   const Geometry::Vector3& scale,
                                                   const GfxState& state) {
    return CreateObject(screen, out, id, position, scale, state);
}

std::shared_ptr<IDrawObj>& Spatial::CreateSkyBox(DrawScreen& screen, std::shared_ptr<IDrawObj>& out,
                                                 const GfxState& state,
                                                 const std::vector<int>& textureTags) {
    std::vector<std::shared_ptr<Texture>> textures;
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* states = engine ? engine->GetStateMan() : nullptr;
    // One entry per tag, possibly null when no state manager exists, so each texture keeps its
    // tag's position.
    for (int tag : textureTags) {
        std::shared_ptr<Texture> texture;
        if (states) states->RequestTexture(tag, texture);
        textures.push_back(texture);
    }
    out = std::make_shared<DrawObjSkyBox>(state, std::move(textures));
    screen.GetSpatial()->skyBox = out;
    return out;
}

uint32_t Spatial::NextObjectId() {
    // A single counter for the whole process, starting at 0.
    static uint32_t counter = 0;
    return counter++;
}

bool Spatial::SetUIObjectTransform(int32_t id, const Geometry::Vector3& position,
                                   const Geometry::Vector3& newScale) {
    std::shared_ptr<IDrawObj> object;
    if (!GetUIObject(id, object)) return false;
    object->SetPosition(position);
    // UI objects are always reset to no rotation.
    object->SetOrientation(Geometry::IdentityQuaternion);
    object->SetScale(newScale);
    return true;
}

std::shared_ptr<IDrawObj> Spatial::FindObject(int32_t id) const {
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
}

bool Spatial::GetObject(int32_t id, std::shared_ptr<IDrawObj>& out) const {
    const auto found = objects.find(id);
    if (found == objects.end()) {
        GfxLog().Write(Utility::LOG_WARNING, "Spatial::GetObject: Cannot find object with id: %i",
                       id);
        return false;
    }
    out = found->second;
    return true;
}

bool Spatial::GetUIObject(int32_t id, std::shared_ptr<IDrawObj>& out) const {
    const auto found = uiObjects.find(id);
    if (found == uiObjects.end()) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "Spatial::GetUIObject: Cannot find UI object with id: %i", id);
        return false;
    }
    out = found->second;
    return true;
}

bool Spatial::DestroyObject(int32_t id) {
    std::shared_ptr<IDrawObj> unused;
    GetObject(id, unused);
    // An animated object that stayed listed would keep its clock and mesh instance forever.
    animatedObjects.erase(id);
    if (objects.erase(id) == 0) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "Spatial::DestroyObject: Could not find object with id: %i", id);
        return false;
    }
    return true;
}

bool Spatial::DestroyUIObject(int32_t id) {
    if (uiObjects.erase(id) == 0) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "Spatial::DestroyUIObject: Could not find ui object with id: %i", id);
        return false;
    }
    return true;
}

bool Spatial::SetPosition(int32_t id, const Geometry::Vector3& position) {
    std::shared_ptr<IDrawObj> object;
    if (!GetObject(id, object)) return false;
    object->SetPosition(position);
    return true;
}

bool Spatial::SetOrientation(int32_t id, const Geometry::Quaternion& orientation) {
    std::shared_ptr<IDrawObj> object;
    if (!GetObject(id, object)) return false;
    object->SetOrientation(orientation);
    return true;
}

// UI objects, the overlay and the sky box stay.
void Spatial::Clear() {
    animatedObjects.clear();
    objects.clear();
}

void Spatial::ClearOverlays() {
    overlay.reset();
    uiObjects.clear();
}

std::shared_ptr<Frustum> Spatial::GetFrustum(const Camera& camera) {
    return camera.GetFrustum();
}

void Spatial::UpdateTime(float seconds, bool notPaused) {
    // Particles stop while paused, but animation clocks keep running.
    if (notPaused) {
        particleMan->Update(seconds);
        interfaceParticles->Update(seconds);
    }
    for (const auto& [id, animated] : animatedObjects) animated->AdvanceClock(seconds);
}

void Spatial::QueueParticles(const Camera* camera, RenderQueue& queue) const {
    particleMan->QueueDraw(camera, queue);
    // The interface layer is queued without a camera, so it is never sorted and its level of
    // detail uses distance 0.
    interfaceParticles->QueueDraw(nullptr, queue);
}

void Spatial::Update(const std::shared_ptr<Camera>& camera, RenderQueue& queue, int32_t frame) {
    // Without a camera nothing can be culled; the screen-space layers still go.
    const std::shared_ptr<Frustum> view = camera ? GetFrustum(*camera) : nullptr;
    // Fading applies only while the camera follows a target.
    const bool following = camera && camera->GetMode() == Camera::MODE_FOLLOW;
    if (fadeFrustum && following) {
        // Rebuilt each following frame from the target and the camera's axes, with its far
        // distance set to the camera's distance. Only near and aspect are kept from construction.
        fadeFrustum->Build(camera->GetTarget(), camera->GetUp(),
                           Geometry::NegateVector3(camera->GetBack()),
                           Geometry::NegateVector3(camera->GetSide()), fadeFrustum->GetNear(),
                           camera->GetDistance(), fadeFrustum->GetAspect());
    }

    if (view) {
        const Geometry::Vector3 eye = camera->GetEye();
        // Squared, to compare with the squared distance to each object. Only objects nearer the
        // eye than the target fade.
        const float targetDistance =
            Geometry::LengthSquared(Geometry::Subtract(eye, camera->GetTarget()));
        for (const auto& [id, object] : objects) {
            const GfxState& top = object->TopState();
            if (top.alpha < kMinDrawnAlpha) continue;
            if (view->TestSphere(object->GetPosition(), object->GetRadius()) == Frustum::OUTSIDE) {
                continue;
            }
            // Marked as drawn once inside the view, even if the queue then refuses the object.
            object->SetLastDrawnFrame(frame);
            if (fadeFrustum && following && !(top.flags & STATE_NOT_FADED) &&
                fadeFrustum->TestSphere(object->GetPosition(), object->GetRadius()) !=
                    Frustum::OUTSIDE &&
                Geometry::LengthSquared(Geometry::Subtract(eye, object->GetPosition())) <
                    targetDistance) {
                GfxState fade;
                fade.alpha = kFadedAlpha;
                object->PushState(fade);
                // The queue pops the fade after drawing; an object it refuses must not keep it.
                if (!queue.Add(RenderQueue::LAYER_FADED, object)) object->PopState();
            } else if (top.alpha >= 1.0f) {
                queue.Add(RenderQueue::LAYER_OPAQUE, object);
            } else if (top.effect && top.effect->GetId() == kBlendedEffectTag) {
                queue.Add(RenderQueue::LAYER_TRANSLUCENT_BLEND, object);
            } else {
                queue.Add(RenderQueue::LAYER_TRANSLUCENT, object);
            }
        }
    }
    // UI objects skip culling and are queued even without a camera.
    for (const auto& [id, object] : uiObjects) {
        if (object->TopState().alpha >= kMinDrawnAlpha) {
            queue.Add(RenderQueue::LAYER_UI, object);
        }
    }
    // The sky box and the overlay are queued whatever their alpha.
    if (skyBox) queue.Add(RenderQueue::LAYER_SKY, skyBox);
    if (overlay) queue.Add(RenderQueue::LAYER_OVERLAY, overlay);
}

}  // namespace Gfx
