#pragma once
// Triangles, planes and ray-sphere tests.
#include "util/GeometryVector.h"

namespace Geometry {

// normalise(cross(p1 - p2, p0 - p2)), or the zero vector for a degenerate triangle.
Vector3 TriangleNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2);
// The plane (a, b, c, d) through the three points: (a, b, c) = TriangleNormal, d = -dot(n, p0).
Vector4 PlaneFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
// How many points the line through origin along direction shares with the sphere: 0 when the
// discriminant is negative, 1 when it is at most the float epsilon (a touching line), else 2.
int RaySphereIntersections(const Vector3& origin, const Vector3& direction, const Vector3& centre,
                           float radius);

}  // namespace Geometry
