#pragma once
// Engine matrices (column vectors, translation in the fourth column) and the
// form the device's effects take (row vectors): every matrix handed to an
// effect or a sprite goes through ToD3DXMatrix.
#include "platform/gfx/DeviceTypes.h"
#include "util/Geometry.h"

namespace Gfx {
namespace Transforms {

// The transpose of m, laid out as the device expects.
Platform::DeviceMatrix ToD3DXMatrix(const Geometry::Matrix4x4& m);

// Right-handed perspective projection; clip depth runs from -1 at the near
// plane to +1 at the far plane, with w = -z (the camera looks down -z).
Geometry::Matrix4x4 PerspectiveRH(float fov, float aspect, float nearPlane, float farPlane);

// Rows (side, -side.eye), (up, -up.eye), (back, -back.eye), (0, 0, 0, 1);
// back points from the look-at point towards the eye.
Geometry::Matrix4x4 ViewFromBasis(const Geometry::Vector3& side, const Geometry::Vector3& up,
                                  const Geometry::Vector3& back, const Geometry::Vector3& eye);

}  // namespace Transforms
}  // namespace Gfx
