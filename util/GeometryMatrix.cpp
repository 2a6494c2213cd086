/*
 * Implements the row-stored matrix types. Constructors take elements in row order, a product takes
 * rows of the left operand against columns of the right, and vectors are multiplied as columns on
 * the right. The 4x4 helpers build scale and translation, strip the translation from an inverted
 * rotation, and project a point by dividing through w.
 */
#include "util/GeometryMatrix.h"

#include <cmath>

namespace Geometry {

// Delegates to the element constructor with ones on the diagonal.
Matrix3x3::Matrix3x3() : Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

Matrix3x3::Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                     float m21, float m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

Matrix3x3 Matrix3x3::Transpose() const {
    Matrix3x3 result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) result.m[i][j] = m[j][i];
    return result;
}

Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& b) const {
    Matrix3x3 result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    return result;
}

Matrix4x4::Matrix4x4() : Matrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) {}

Matrix4x4::Matrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                     float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                     float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

Matrix4x4 Matrix4x4::MakeScale(const Vector3& scale) {
    Matrix4x4 result;
    result.m[0][0] = scale.x;
    result.m[1][1] = scale.y;
    result.m[2][2] = scale.z;
    return result;
}

Matrix4x4 Matrix4x4::MakeTranslation(const Vector3& translation) {
    Matrix4x4 result;
    // With the translation in the fourth column, MakeTranslation({10, 0, 0}) maps (1, 2, 3, 1) to
    // (11, 2, 3, 1).
    result.m[0][3] = translation.x;
    result.m[1][3] = translation.y;
    result.m[2][3] = translation.z;
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result.m[i][j] = m[j][i];
    return result;
}

Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& b) const {
    Matrix4x4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] +
                             m[i][3] * b.m[3][j];
    return result;
}

Vector4 Matrix4x4::TransformVector4(const Vector4& v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
    return {out[0], out[1], out[2], out[3]};
}

Matrix4x4 Matrix4x4::InverseRotation() const {
    // With the translation in the fourth column, a plain transpose would carry it into the bottom
    // row; both are cleared so that the result is a pure rotation.
    Matrix4x4 result = Transpose();
    for (int i = 0; i < 3; ++i) {
        result.m[i][3] = 0.0f;
        result.m[3][i] = 0.0f;
    }
    // Set explicitly, because Transpose only carries over whatever the source held at m[3][3].
    result.m[3][3] = 1.0f;
    return result;
}

Vector3 TransformVector3x3(const Matrix3x3& m, const Vector3& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
            m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p) {
    const Vector4 r = m.TransformVector4({p.x, p.y, p.z, 1.0f});
    // For an affine m, w stays 1 and the divide changes nothing; for a projection it performs the
    // perspective divide.
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Matrix4x4 RotationMatrix2D(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // For angle pi/2, c = 0 and s = 1, so (1, 0, 0) maps to (0, -1, 0): row 0 gives c*1 = 0 and
    // row 1 gives -s*1 = -1.
    return Matrix4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

}  // namespace Geometry
