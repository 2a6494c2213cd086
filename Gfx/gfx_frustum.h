#pragma once
// The viewing volume of a camera: six inward-facing planes and the eight
// corners, rebuilt whenever the camera moves, plus the projection it implies.
#include "util/Geometry.h"

namespace Gfx {

class Frustum {
public:
    enum Plane { RIGHT, LEFT, BOTTOM, TOP, NEAR_PLANE, FAR_PLANE, PLANE_COUNT };
    // Results of TestSphere.
    enum { OUTSIDE = 0, INTERSECTING = 1, INSIDE = 2, INTERSECTING_ALL = 3 };

    // Planes and corners stay unset until the first Build.
    Frustum(float fieldOfView, float aspect, float nearDistance, float farDistance);

    // Near corners 0..3 and far corners 4..7 from the eye and the camera axes
    // (back points from the target to the eye); the field of view is our own.
    void Build(const Geometry::Vector3& eye, const Geometry::Vector3& up,
               const Geometry::Vector3& back, const Geometry::Vector3& side, float nearDistance,
               float farDistance, float aspectRatio);

    int TestSphere(const Geometry::Vector3& centre, float radius) const;

    // Another window shape: the projection is made again for it; the planes
    // follow at the next Build.
    void SetAspect(float widthOverHeight);

    const Geometry::Vector4& GetPlane(int index) const { return planes[index]; }
    const Geometry::Vector3& GetCorner(int index) const { return corners[index]; }
    float GetFieldOfView() const { return fieldOfView; }
    float GetAspect() const { return aspect; }
    float GetNear() const { return nearDistance; }
    float GetFar() const { return farDistance; }
    const Geometry::Matrix4x4& GetProjection() const { return projection; }

private:
    Geometry::Vector4 planes[PLANE_COUNT]{};
    Geometry::Vector3 corners[8]{};
    float fieldOfView;
    float aspect;
    float nearDistance;
    float farDistance;
    Geometry::Matrix4x4 projection;
};

}  // namespace Gfx
