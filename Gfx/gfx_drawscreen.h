#pragma once
// The scene of the graphics engine: one object, reached through
// DrawScreen::Instance(), holding the frame counter, the scene clock, the
// cameras and the spatial database. The game screen updates it once a frame.
#include <cstdint>
#include <memory>
#include <string>

#include "Gfx/gfx_cameraman.h"
#include "Gfx/gfx_spatial.h"

namespace Gfx {

class DrawScreen {
public:
    // Makes the instance unless one exists.
    static void Create();
    // Deletes the cameras, then the spatial database, then the instance.
    static void Destroy();
    static DrawScreen* Instance() { return instance; }

    // Makes the spatial database and the cameras, and hooks the text manager
    // and the active camera up to the engine's device core and render queue.
    void Initialize(const std::string& configPath);
    // Camera, clocks, culling and queueing; nothing while the device is lost.
    // The cameras and the fade frustum take the back buffer's shape first.
    void Update(uint32_t elapsedMs);
    // Width over height of the window the scene is drawn for.
    void SetAspect(float widthOverHeight);

    std::shared_ptr<Camera> GetActiveCamera() const;
    // The active camera follows the world object of that id.
    bool AttachCamera(int32_t id);
    // (0, 0) top left to (1, 1) bottom right; visible is false behind the camera.
    Geometry::Vector2& ProjectToScreen(const Geometry::Vector3& point, Geometry::Vector2& out,
                                       bool* visible = nullptr) const;

    Spatial* GetSpatial() const { return spatial.get(); }
    CameraMan* GetCameraMan() const { return cameraMan.get(); }
    int32_t GetFrameCount() const { return frameCount; }
    float GetTime() const { return time; }

private:
    DrawScreen();
    ~DrawScreen();
    void Unhook();
    void FollowWindowShape();

    static DrawScreen* instance;

    int32_t frameCount = 0;
    float time = 0.0f;
    std::unique_ptr<CameraMan> cameraMan;
    std::unique_ptr<Spatial> spatial;
};

}  // namespace Gfx
