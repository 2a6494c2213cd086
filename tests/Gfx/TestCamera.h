#pragma once
// A camera frame for the OpenGL picture tests: looking from eye at target,
// y up, the field of view and aspect given.
#include "Gfx/gfx_effect.h"
#include "Gfx/gfx_transforms.h"

namespace TestSupport {

inline Gfx::CameraFrame LookAt(const Geometry::Vector3& eye, const Geometry::Vector3& target,
                               float aspect, Geometry::Matrix4x4& view, float fov = 0.9f) {
    Geometry::Vector3 back = Geometry::Normalized(Geometry::Subtract(eye, target));
    Geometry::Vector3 side = Geometry::Normalized(Geometry::Cross({0, 1, 0}, back));
    Geometry::Vector3 up = Geometry::Cross(back, side);
    view = Gfx::Transforms::ViewFromBasis(side, up, back, eye);
    Gfx::CameraFrame camera;
    camera.projection = Gfx::Transforms::PerspectiveRH(fov, aspect, 0.5f, 50.0f);
    camera.viewProjection = camera.projection.Multiply(view);
    camera.billboard = view.InverseRotation();
    camera.eye = eye;
    camera.up = up;
    camera.side = side;
    return camera;
}

}  // namespace TestSupport
