/*
 * Builds triangle normals and planes from three points and counts where a line meets a sphere.
 * PlaneFromPoints takes its normal from TriangleNormal, so a degenerate triangle gives the
 * all-zero plane.
 */
#include "util/GeometryShapes.h"

#include <limits>

namespace Geometry {

Vector3 TriangleNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    // The winding decides the side: p0 (1,0,0), p1 (0,1,0) and p2 (0,0,0) give cross((0,1,0),
    // (1,0,0)) = (0,0,-1).
    Vector3 normal = Cross(Subtract(p1, p2), Subtract(p0, p2));
    // Checked first because Normalize throws ZeroDivide on a zero length.
    if (Length(normal) <= 0.0f) return ZeroVector;
    Normalize(normal);
    return normal;
}

Vector4 PlaneFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    const Vector3 n = TriangleNormal(p0, p1, p2);
    return {n.x, n.y, n.z, -Dot(n, p0)};
}

int RaySphereIntersections(const Vector3& origin, const Vector3& direction, const Vector3& centre,
                           float radius) {
    const Vector3 offset = Subtract(origin, centre);
    // These are the coefficients of a t² + b t + c = 0 for the point origin + t * direction, and
    // roots with negative t count too. Origin (0,0,-5), direction (0,0,1) and a unit sphere at 0
    // give 100 - 96 = 4, so 2.
    const float a = Dot(direction, direction);
    const float b = 2.0f * Dot(direction, offset);
    const float c = Dot(offset, offset) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f) return 0;
    if (discriminant <= std::numeric_limits<float>::epsilon()) return 1;
    return 2;
}

}  // namespace Geometry
