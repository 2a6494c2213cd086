/*
 * Turns engine matrices into the device layout and builds a right-handed perspective projection
 * and a view matrix from a camera basis.
 */
#include "Gfx/gfx_transforms.h"

#include <cmath>

namespace Gfx {
namespace Transforms {

Platform::DeviceMatrix ToD3DXMatrix(const Geometry::Matrix4x4& m) {
    Platform::DeviceMatrix out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out.m[row * 4 + column] = m.m[column][row];
    return out;
}

Geometry::Matrix4x4 PerspectiveRH(float fov, float aspect, float nearPlane, float farPlane) {
    // The cotangent of half the field of view: a fov of pi/2 gives f = 1.
    float f = 1.0f / std::tan(fov / 2.0f);
    Geometry::Matrix4x4 m(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m.m[0][0] = f / aspect;
    m.m[1][1] = f;
    // For near 1 and far 3 this is -2 and m[2][3] is -3. Then z = -1 gives -1 with w 1, and z = -3
    // gives 3 with w 3, which is +1.
    m.m[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m.m[2][3] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    m.m[3][2] = -1.0f;
    return m;
}

Geometry::Matrix4x4 ViewFromBasis(const Geometry::Vector3& side, const Geometry::Vector3& up,
                                  const Geometry::Vector3& back, const Geometry::Vector3& eye) {
    // The fourth column cancels each axis's share of the eye, so the eye itself maps to the
    // origin.
    return Geometry::Matrix4x4(side.x, side.y, side.z, -Geometry::Dot(side, eye),  //
                               up.x, up.y, up.z, -Geometry::Dot(up, eye),          //
                               back.x, back.y, back.z, -Geometry::Dot(back, eye),  //
                               0, 0, 0, 1);
}

}  // namespace Transforms
}  // namespace Gfx
