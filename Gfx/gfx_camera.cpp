/*
 * Places a camera's eye on a sphere around its target from pitch, yaw and distance, and rebuilds
 * its view, view-projection, billboard rotation and frustum. Update moves the target by mode (a
 * followed object, a fixed point or free movement), adds a decaying shake, places the eye and
 * calls UpdateView. Rotate, Move, LookAlong and AddShake only change the angles, distance,
 * position or shake that the next Update reads. shakePhase is static, so every camera shakes in
 * step.
 */
#include "Gfx/gfx_camera.h"

#include <cmath>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_transforms.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Geometry::Add;
using Geometry::Scale;
using Geometry::Vector3;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kMaxShake = 4.0f;
constexpr float kMinEyeHeight = 0.2f;
}  // namespace

float Camera::shakePhase = 0.0f;

Camera::Camera(int32_t tag, const Vector3& eye, const Vector3& target, const Vector3& up,
               float pitchDivisorMin, float pitchDivisorMax, float minDistance, float maxDistance,
               std::shared_ptr<Frustum> frustum)
    : tag(tag),
      frustum(std::move(frustum)),
      eye(eye),
      target(target),
      up(up),
      distance((minDistance + maxDistance) * 0.5f),
      minPitch(kPi / pitchDivisorMin),
      maxPitch(kPi / pitchDivisorMax),
      minDistance(minDistance),
      maxDistance(maxDistance) {
    // Builds the matrices at once, so they are valid before the first Update.
    UpdateView();
    Utility::GfxLog().Write(Utility::LOG_INFO, "Camera %i created", tag);
}

void Camera::Update(uint32_t elapsedMs) {
    if (mode == MODE_FOLLOW && followed) {
        target = followed->GetPosition();
        // Aims at the top of the followed object's radius rather than at its centre.
        target.y += followed->GetRadius();
    } else if (mode == MODE_LOOK_AT) {
        target = lookAt;
    }

    const float ms = static_cast<float>(elapsedMs);
    shakePhase += ms * 0.05f;
    if (shake > 0.0f) {
        // Decays 0.005 per ms, so the strongest shake of 4 dies out in 800 ms. The three axes use
        // different frequencies of the shared phase.
        shake -= ms * 0.005f;
        target.x += std::sin(shakePhase * 8.0f) * shake;
        target.y += std::sin(shakePhase * 6.0f) * shake;
        target.z += std::sin(shakePhase * 5.0f) * shake;
    }

    if (mode == MODE_FOLLOW || mode == MODE_FREE) {
        const float sinPitch = std::sin(pitch);
        const Vector3 dir{std::cos(yaw) * std::cos(pitch), sinPitch,
                          std::sin(yaw) * std::cos(pitch)};
        // The eye goes in direction dir from the target, at distance; dir.y equals sinPitch.
        Vector3 newEye = Add(target, Scale(dir, distance));
        if (newEye.y < kMinEyeHeight && sinPitch != 0.0f) {
            // Slides the eye along dir until its height is exactly kMinEyeHeight. For target y 1,
            // sinPitch -0.5 and distance 4, the eye would sit at y -1; a shift of 1.2/-0.5 = -2.4
            // along dir brings it to 0.2.
            newEye = Add(newEye, Scale(dir, (kMinEyeHeight - newEye.y) / sinPitch));
        }
        // velocity is how far the eye moved in this update.
        velocity = Geometry::Subtract(newEye, eye);
        eye = newEye;
    }
    UpdateView();
}

void Camera::UpdateView() {
    Vector3 newBack = Geometry::Subtract(eye, target);
    if (!Geometry::TryNormalize(newBack)) {
        return;
    }
    // The side axis comes from world up, not from the stored up, so the camera never rolls.
    Vector3 newSide = Geometry::Cross(Vector3{0.0f, 1.0f, 0.0f}, newBack);
    if (!Geometry::TryNormalize(newSide)) {
        // Looking straight up or down: keep the last axes rather than divide by zero.
        return;
    }
    back = newBack;
    side = newSide;
    up = Geometry::Cross(back, side);

    view = Transforms::ViewFromBasis(side, up, back, eye);
    if (frustum) {
        viewProjection = frustum->GetProjection().Multiply(view);
        // The frustum is rebuilt with its own near, far and aspect, on the new basis.
        frustum->Build(eye, up, back, side, frustum->GetNear(), frustum->GetFar(),
                       frustum->GetAspect());
    } else {
        viewProjection = view;
    }
    // The camera's rotation alone, for quads that face it.
    billboard = view.InverseRotation();
}

void Camera::SetMode(int32_t newMode, std::shared_ptr<IDrawObj> object) {
    mode = newMode;
    if (newMode == MODE_FOLLOW) {
        // A null object keeps the object already followed.
        if (object) {
            followed = std::move(object);
        }
        distance = (maxDistance + minDistance) * 0.5f;
    }
}

void Camera::LookAtPoint(const Vector3& point) {
    lookAt = point;
    // A point looked at sets distance to 0. Only a switch to follow mode resets it.
    distance = 0.0f;
    mode = MODE_LOOK_AT;
}

void Camera::Rotate(float dx, float dy) {
    pitch += dy;
    yaw -= dx;
    ClampPitch();
}

void Camera::ClampPitch() {
    if (pitch > maxPitch) {
        pitch = maxPitch;
    } else if (pitch < minPitch) {
        pitch = minPitch;
    }
}

void Camera::ClampDistance() {
    if (distance > maxDistance) {
        distance = maxDistance;
    } else if (distance < minDistance) {
        distance = minDistance;
    }
}

void Camera::Move(const Vector3& v) {
    if (mode == MODE_FREE) {
        if (Geometry::NotEqual(v, Vector3{})) {
            // Moves along the camera's own axes and takes the target along, so the view direction
            // is kept.
            const Vector3 d = Add(Add(Scale(side, v.x), Scale(up, v.y)), Scale(back, v.z));
            velocity = d;
            eye = Add(eye, d);
            target = Add(target, d);
        }
    } else if (mode == MODE_LOOK_AT) {
        eye = Add(eye, v);
    } else if (mode == MODE_FOLLOW && v.z != 0.0f) {
        // Positive z moves the followed camera closer, within its distance limits.
        distance -= v.z;
        ClampDistance();
    }
}

void Camera::LookAlong(const Vector3& direction) {
    pitch = 0.1f;
    ClampPitch();
    // Only the x component is used: yaw is asin(|x|), from 0 to pi/2, less pi when x is positive.
    // For x = 1 that is pi/2 - pi = -pi/2.
    yaw = std::asin(std::fabs(direction.x));
    if (direction.x > 0.0f) {
        yaw -= kPi;
    }
}

void Camera::AddShake(const Vector3& point) {
    const float squared = Geometry::LengthSquared(Geometry::Subtract(point, eye));
    // An explosion at the eye itself gives the strongest shake, not a division by zero.
    shake = squared > 0.0f ? shake + 1400.0f / squared : kMaxShake;
    if (shake > kMaxShake) {
        shake = kMaxShake;
    }
}

}  // namespace Gfx
