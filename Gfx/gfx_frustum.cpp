/*
 * Turns a field of view, an aspect and a depth range into a projection at construction. Build then
 * turns an eye and the camera axes into eight corners and six unit-normal planes taken through
 * corner triples. TestSphere compares signed plane distances with a radius.
 */
#include "Gfx/gfx_frustum.h"

#include <cmath>

#include "Gfx/gfx_transforms.h"

namespace Gfx {

using Geometry::Add;
using Geometry::Scale;
using Geometry::Vector3;

Frustum::Frustum(float fieldOfView, float aspect, float nearDistance, float farDistance)
    : fieldOfView(fieldOfView),
      aspect(aspect),
      nearDistance(nearDistance),
      farDistance(farDistance),
      projection(Transforms::PerspectiveRH(fieldOfView, aspect, nearDistance, farDistance)) {}

void Frustum::Build(const Vector3& eye, const Vector3& up, const Vector3& back, const Vector3& side,
                    float nearDist, float farDist, float aspectRatio) {
    // Half-height at the near distance: a 90° field of view with near 1 gives h = 1, and aspect
    // 1.5 then gives w = 1.5.
    const float h = std::tan(fieldOfView * 0.5f) * nearDist;
    const float w = h * aspectRatio;
    const Vector3 forward = Geometry::NegateVector3(back);
    // Far corners are the near offsets stretched by far/near; near 1 and far 1000 stretch them
    // 1000 times.
    const float ratio = farDist / nearDist;

    const Vector3 ahead = Scale(forward, nearDist);
    const Vector3 sideways = Scale(side, w);
    const Vector3 upwards = Scale(up, h);
    // The order is -side -up, -side +up, +side -up, +side +up, and the plane table below relies on
    // these indices.
    const Vector3 offsets[4] = {
        Geometry::Subtract(Geometry::Subtract(ahead, sideways), upwards),
        Add(Geometry::Subtract(ahead, sideways), upwards),
        Geometry::Subtract(Add(ahead, sideways), upwards),
        Add(Add(ahead, sideways), upwards),
    };
    for (int i = 0; i < 4; ++i) {
        corners[i] = Add(eye, offsets[i]);
        corners[i + 4] = Add(eye, Scale(offsets[i], ratio));
    }

    // Rows follow the Plane enum, RIGHT first; the point order in each triple sets which way its
    // normal faces.
    const int through[PLANE_COUNT][3] = {
        {6, 7, 2}, {0, 1, 4}, {4, 6, 2}, {5, 1, 3}, {1, 0, 2}, {4, 5, 6},
    };
    for (int p = 0; p < PLANE_COUNT; ++p) {
        Geometry::Vector4 plane = Geometry::PlaneFromPoints(
            corners[through[p][0]], corners[through[p][1]], corners[through[p][2]]);
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        // A degenerate plane with zero normal length is kept as it is rather than divided by zero.
        if (length > 0.0f) {
            plane = {plane.x / length, plane.y / length, plane.z / length, plane.w / length};
        }
        planes[p] = plane;
    }
}

void Frustum::SetAspect(float widthOverHeight) {
    // The negated test also rejects NaN, and an unchanged aspect skips rebuilding the projection.
    if (!(widthOverHeight > 0.0f) || widthOverHeight == aspect) return;
    aspect = widthOverHeight;
    projection = Transforms::PerspectiveRH(fieldOfView, aspect, nearDistance, farDistance);
}

int Frustum::TestSphere(const Vector3& centre, float radius) const {
    int inside = 0;
    int intersecting = 0;
    for (const Geometry::Vector4& plane : planes) {
        const float d = plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w;
        if (d > radius) {
            ++inside;
        } else if (d < -radius) {
            return OUTSIDE;
        } else {
            ++intersecting;
        }
    }
    // A sphere within radius of every plane, such as one larger than the whole volume, straddles
    // all six.
    if (intersecting == PLANE_COUNT) {
        return INTERSECTING_ALL;
    }
    return inside == PLANE_COUNT ? INSIDE : INTERSECTING;
}

}  // namespace Gfx
