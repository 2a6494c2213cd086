#pragma once
// An orbit camera: the eye sits on a sphere around the target, placed by
// pitch, yaw and distance. It follows a draw object (mode 0), moves freely
// (mode 1) or looks at a fixed point (mode 2), and shakes after explosions.
#include <cstdint>
#include <memory>

#include "Gfx/gfx_frustum.h"
#include "util/Geometry.h"

namespace Gfx {

class IDrawObj;

class Camera {
public:
    enum Mode : int32_t { MODE_FOLLOW = 0, MODE_FREE = 1, MODE_LOOK_AT = 2 };

    // Pitch limits are pi / pitchDivisorMin and pi / pitchDivisorMax.
    Camera(int32_t tag, const Geometry::Vector3& eye, const Geometry::Vector3& target,
           const Geometry::Vector3& up, float pitchDivisorMin, float pitchDivisorMax,
           float minDistance, float maxDistance, std::shared_ptr<Frustum> frustum);

    void Update(uint32_t elapsedMs);
    void UpdateView();

    void SetMode(int32_t newMode, std::shared_ptr<IDrawObj> object);
    void LookAtPoint(const Geometry::Vector3& point);
    void Rotate(float dx, float dy);
    void ClampPitch();
    void ClampDistance();
    void Move(const Geometry::Vector3& v);
    void LookAlong(const Geometry::Vector3& direction);
    void AddShake(const Geometry::Vector3& point);
    // Places the eye; the view follows at the next update.
    void SetEye(const Geometry::Vector3& position) { eye = position; }

    int32_t GetTag() const { return tag; }
    int32_t GetMode() const { return mode; }
    const std::shared_ptr<Frustum>& GetFrustum() const { return frustum; }
    const Geometry::Vector3& GetEye() const { return eye; }
    const Geometry::Vector3& GetTarget() const { return target; }
    const Geometry::Vector3& GetVelocity() const { return velocity; }
    const Geometry::Matrix4x4& GetViewProjection() const { return viewProjection; }
    const Geometry::Matrix4x4& GetView() const { return view; }
    const Geometry::Matrix4x4& GetBillboard() const { return billboard; }
    const Geometry::Vector3& GetBack() const { return back; }
    const Geometry::Vector3& GetSide() const { return side; }
    const Geometry::Vector3& GetUp() const { return up; }
    const std::shared_ptr<IDrawObj>& GetFollowedObject() const { return followed; }
    float GetPitch() const { return pitch; }
    float GetYaw() const { return yaw; }
    float GetDistance() const { return distance; }
    float GetShake() const { return shake; }

private:
    int32_t tag;
    int32_t mode = MODE_FREE;
    std::shared_ptr<Frustum> frustum;
    Geometry::Vector3 eye;
    Geometry::Vector3 target;
    Geometry::Vector3 velocity;
    Geometry::Matrix4x4 viewProjection;
    Geometry::Matrix4x4 view;
    Geometry::Matrix4x4 billboard;
    Geometry::Vector3 back;
    Geometry::Vector3 side;
    Geometry::Vector3 up;
    Geometry::Vector3 lookAt;
    std::shared_ptr<IDrawObj> followed;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float distance;
    float minPitch;
    float maxPitch;
    float minDistance;
    float maxDistance;
    float shake = 0.0f;

    // One phase drives the shake of every camera.
    static float shakePhase;
};

}  // namespace Gfx
