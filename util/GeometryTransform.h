#pragma once
// 4x4 world transforms built from an orientation, a scale and a translation.
#include "util/GeometryMatrix.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace Geometry {

// The identity with its upper 3x3 replaced by QuaternionToMatrix(q); a zero quaternion throws
// ZeroDivide.
Matrix4x4 ComposeTransform(const Quaternion& q);
void ComposeTransform(Matrix4x4& out, const Quaternion& q);

// translation * rotation * scale: a point is scaled first, then rotated, then moved. The scale
// factor is left out when the scale is exactly (1, 1, 1), the rotation when q is within 0.001 of
// the identity (QuatIsNearlyIdentity).
Matrix4x4 ComposeTransformB(const Vector3& scale, const Quaternion& q, const Vector3& translation);
// The same, with the arguments in the order the draw objects hold them.
Matrix4x4 ComposeTransformB(const Quaternion& q, const Vector3& scale, const Vector3& translation);

}  // namespace Geometry
