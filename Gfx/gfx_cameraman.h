#pragma once
// The cameras of the scene by tag, and the one that is active.
#include <cstdint>
#include <map>
#include <memory>

#include "Gfx/gfx_camera.h"

namespace Gfx {

class CameraMan {
public:
    CameraMan();
    ~CameraMan();
    CameraMan(const CameraMan&) = delete;
    CameraMan& operator=(const CameraMan&) = delete;

    // Replaces a camera of the same tag; the new camera starts in free mode,
    // with the window's aspect once one was given.
    void LoadCamera(int32_t tag, const Geometry::Vector3& eye, const Geometry::Vector3& target,
                    const Geometry::Vector3& up, float pitchDivisorMin, float pitchDivisorMax,
                    float minDistance, float maxDistance, std::shared_ptr<Frustum> frustum);
    // False (and the active camera kept) when no camera has the tag.
    bool SetActiveCamera(int32_t tag);
    std::shared_ptr<Camera> GetActiveCamera() const { return active; }
    std::shared_ptr<Camera> GetCamera(int32_t tag) const;
    // The window's width over its height: every camera's projection and
    // frustum follow it, in place of the aspect of the asset file.
    void SetAspect(float widthOverHeight);
    // 0 until a window's aspect was given.
    float GetAspect() const { return aspect; }

private:
    std::map<int32_t, std::shared_ptr<Camera>> cameras;
    std::shared_ptr<Camera> active;
    float aspect = 0.0f;
};

}  // namespace Gfx
