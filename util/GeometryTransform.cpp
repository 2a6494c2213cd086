/*
 * Turns a quaternion into the rotation block of a 4x4 matrix. It also chains translation, rotation
 * and scale into one transform, skipping the factors that change nothing.
 */
#include "util/GeometryTransform.h"

namespace Geometry {

Matrix4x4 ComposeTransform(const Quaternion& q) {
    const Matrix3x3 rotation = QuaternionToMatrix(q);
    Matrix4x4 result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) result.m[i][j] = rotation.m[i][j];
    return result;
}

void ComposeTransform(Matrix4x4& out, const Quaternion& q) {
    out = ComposeTransform(q);
}

Matrix4x4 ComposeTransformB(const Vector3& scale, const Quaternion& q, const Vector3& translation) {
    Matrix4x4 result = Matrix4x4::MakeTranslation(translation);
    // A q within 0.001 of the identity counts as no rotation, so such small turns are dropped
    // rather than multiplied in.
    if (!QuatIsNearlyIdentity(q)) result = result.Multiply(ComposeTransform(q));
    if (NotEqual(scale, {1.0f, 1.0f, 1.0f})) result = result.Multiply(Matrix4x4::MakeScale(scale));
    return result;
}

// Only reorders the arguments, so both overloads give the same matrix.
Matrix4x4 ComposeTransformB(const Quaternion& q, const Vector3& scale, const Vector3& translation) {
    return ComposeTransformB(scale, q, translation);
}

}  // namespace Geometry
