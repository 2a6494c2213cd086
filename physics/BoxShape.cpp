/*
 * Places a box from a position and a rotation, and derives from its axes and half-extents its
 * world-aligned bounds and the corner that reaches furthest along a direction.
 */
#include "physics/BoxShape.h"

namespace Physics {

void BoxShape::SetTransform(const Vector3& position, const Quaternion& q) {
    centre = position;
    const Matrix3x3 r = Geometry::QuaternionToMatrix(q);
    // Column k of the rotation matrix is where local axis k points in the world.
    for (int k = 0; k < 3; ++k) axes[k] = {r.m[0][k], r.m[1][k], r.m[2][k]};
}

Bounds BoxShape::ComputeBounds() const {
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    Vector3 extent;
    for (int k = 0; k < 3; ++k) {
        // Each world half-size is the sum of the three scaled axes' reaches along it; an unrotated
        // box with half-extents (1, 2, 3) gets extent (1, 2, 3).
        extent.x += h[k] * std::fabs(axes[k].x);
        extent.y += h[k] * std::fabs(axes[k].y);
        extent.z += h[k] * std::fabs(axes[k].z);
    }
    return {Minus(centre, extent), Plus(centre, extent)};
}

Vector3 BoxShape::SupportPoint(const Vector3& direction) const {
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    Vector3 p = centre;
    for (int k = 0; k < 3; ++k) {
        const float s = Dot3(direction, axes[k]);
        // Axes within 0.001 of square to the direction add nothing, so the point stays at the
        // middle of that face or edge.
        if (s > 0.001f) {
            p = PlusScaled(p, axes[k], h[k]);
        } else if (s <= -0.001f) {
            p = PlusScaled(p, axes[k], -h[k]);
        }
    }
    return p;
}

}  // namespace Physics
