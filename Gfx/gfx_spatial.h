#pragma once
// The scene's draw objects by id: world objects (culled against the camera
// and faded when they hide the followed object), screen-space UI objects,
// one sky box and one overlay. Once a frame everything visible goes to the
// render queue.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_frustum.h"

namespace Gfx {

class Camera;
class DrawObjActorAnimated;
class DrawScreen;
class ParticleMan;
class RenderQueue;
class TextMan;

class Spatial {
public:
    // The text manager is made on the graphics engine's core when there is one.
    explicit Spatial(const std::string& configPath);
    ~Spatial();
    Spatial(const Spatial&) = delete;
    Spatial& operator=(const Spatial&) = delete;

    // Each stores a new object under its id (replacing one already there) and
    // returns it through out as well.
    static std::shared_ptr<IDrawObj>& CreateObjectOriented(
        DrawScreen& screen, std::shared_ptr<IDrawObj>& out, int32_t id,
        const Geometry::Vector3& position, const Geometry::Quaternion& orientation,
        const Geometry::Vector3& scale, const GfxState& state);
    // A skinned, animated world object whose animation clock starts at the
    // scene time; filed with the world objects and the animated ones.
    static std::shared_ptr<IDrawObj>& CreateAnimatedObject(
        DrawScreen& screen, std::shared_ptr<IDrawObj>& out, int32_t id,
        const Geometry::Vector3& position, const Geometry::Quaternion& orientation,
        const Geometry::Vector3& scale, const GfxState& state);
    static std::shared_ptr<IDrawObj>& CreateObject(DrawScreen& screen,
                                                   std::shared_ptr<IDrawObj>& out, int32_t id,
                                                   const Geometry::Vector3& position,
                                                   const Geometry::Vector3& scale,
                                                   const GfxState& state);
    static std::shared_ptr<IDrawObj>& CreateUIObject(DrawScreen& screen,
                                                     std::shared_ptr<IDrawObj>& out,
                                                     const Geometry::Vector3& position,
                                                     const Geometry::Vector3& scale,
                                                     const GfxState& state);

    // A screen-space object under the id (the same as CreateObject).
    static std::shared_ptr<IDrawObj>& CreateUIObject(DrawScreen& screen,
                                                     std::shared_ptr<IDrawObj>& out, int32_t id,
                                                     const Geometry::Vector3& position,
                                                     const Geometry::Vector3& scale,
                                                     const GfxState& state);
    // Textures are looked up by tag in list order.
    static std::shared_ptr<IDrawObj>& CreateSkyBox(DrawScreen& screen,
                                                   std::shared_ptr<IDrawObj>& out,
                                                   const GfxState& state,
                                                   const std::vector<int>& textureTags);

    // The process-wide counter of screen-space object ids: its value, then
    // one more. Every UI object of every screen takes its id from it.
    static uint32_t NextObjectId();

    bool GetObject(int32_t id, std::shared_ptr<IDrawObj>& out) const;
    // The same without a warning: null when there is none of that id.
    std::shared_ptr<IDrawObj> FindObject(int32_t id) const;
    bool GetUIObject(int32_t id, std::shared_ptr<IDrawObj>& out) const;
    bool DestroyObject(int32_t id);
    bool DestroyUIObject(int32_t id);
    bool SetPosition(int32_t id, const Geometry::Vector3& position);
    bool SetOrientation(int32_t id, const Geometry::Quaternion& orientation);
    // Position, identity orientation and scale of a screen-space object; false
    // (and a warning) when there is none of that id.
    bool SetUIObjectTransform(int32_t id, const Geometry::Vector3& position,
                              const Geometry::Vector3& scale);
    // Every world object, animated ones included.
    void Clear();
    // The overlay and every screen-space object.
    void ClearOverlays();
    size_t GetObjectCount() const { return objects.size(); }
    size_t GetAnimatedObjectCount() const { return animatedObjects.size(); }
    std::shared_ptr<IDrawObj> GetOverlay() const { return overlay; }

    // Culls, fades and queues the scene as seen by the camera, stamping the
    // frame on every object that passes.
    void Update(const std::shared_ptr<Camera>& camera, RenderQueue& queue, int32_t frame);
    // Particles stand still while paused; animation clocks run on.
    void UpdateTime(float seconds, bool notPaused);
    // The render queue's particle step: the visible world effects and the
    // interface layer's effects.
    void QueueParticles(const Camera* camera, RenderQueue& queue) const;

    static std::shared_ptr<Frustum> GetFrustum(const Camera& camera);
    TextMan* GetTextMan() const { return textMan.get(); }
    ParticleMan* GetParticleMan() const { return particleMan.get(); }
    // Effects placed in screen fractions, drawn above the interface.
    ParticleMan* GetInterfaceParticleMan() const { return interfaceParticles.get(); }
    const std::shared_ptr<Frustum>& GetFadeFrustum() const { return fadeFrustum; }

private:
    std::shared_ptr<Frustum> fadeFrustum;
    std::shared_ptr<IDrawObj> skyBox;
    std::map<int32_t, std::shared_ptr<IDrawObj>> objects;
    std::map<int32_t, std::shared_ptr<DrawObjActorAnimated>> animatedObjects;
    std::map<int32_t, std::shared_ptr<IDrawObj>> uiObjects;
    std::shared_ptr<IDrawObj> overlay;
    std::unique_ptr<TextMan> textMan;
    std::unique_ptr<ParticleMan> particleMan;
    std::unique_ptr<ParticleMan> interfaceParticles;
};

}  // namespace Gfx
