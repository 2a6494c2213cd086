#pragma once
// 3x3 and 4x4 single-precision matrices, stored row by row. They transform column vectors
// (result[i] = sum over j of m[i][j] * v[j]); a 4x4 transform keeps its translation in the fourth
// column, m[0][3], m[1][3], m[2][3] (elements 3, 7 and 11 of Data()).
#include "util/GeometryVector.h"

namespace Geometry {

class Matrix3x3 {
public:
    // The identity.
    Matrix3x3();
    // The nine elements in row order.
    Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
              float m21, float m22);

    static Matrix3x3 Identity() { return Matrix3x3(); }

    Matrix3x3 Transpose() const;
    static Matrix3x3 Transpose(const Matrix3x3& a) { return a.Transpose(); }
    // this * b
    Matrix3x3 Multiply(const Matrix3x3& b) const;
    static Matrix3x3 Multiply(const Matrix3x3& a, const Matrix3x3& b) { return a.Multiply(b); }

    const float* Data() const { return &m[0][0]; }

    float m[3][3];
};

class Matrix4x4 {
public:
    // The identity.
    Matrix4x4();
    // The sixteen elements in row order.
    Matrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
              float m13, float m20, float m21, float m22, float m23, float m30, float m31,
              float m32, float m33);

    static Matrix4x4 Identity() { return Matrix4x4(); }
    // diag(scale.x, scale.y, scale.z, 1)
    static Matrix4x4 MakeScale(const Vector3& scale);
    // The identity with the translation in the fourth column.
    static Matrix4x4 MakeTranslation(const Vector3& translation);

    Matrix4x4 Transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }
    // this * b: b is applied to a vector first.
    Matrix4x4 Multiply(const Matrix4x4& b) const;
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b) { return a.Multiply(b); }
    // this * v
    Vector4 TransformVector4(const Vector4& v) const;
    static Vector4 TransformVector4(const Matrix4x4& a, const Vector4& v) {
        return a.TransformVector4(v);
    }
    // The inverse of the rotation part: the upper 3x3 transposed, with no translation and a
    // bottom row of (0, 0, 0, 1).
    Matrix4x4 InverseRotation() const;
    static Matrix4x4 InverseRotation(const Matrix4x4& a) { return a.InverseRotation(); }

    // Row by row; hand to OpenGL with transpose = GL_TRUE.
    const float* Data() const { return &m[0][0]; }

    float m[4][4];
};

// m * v for a 3x3 matrix.
Vector3 TransformVector3x3(const Matrix3x3& m, const Vector3& v);
// (p, 1) transformed by m, then x, y and z each divided by the resulting w.
Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p);
// Rows (cos, sin, 0, 0), (-sin, cos, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1); angle in radians.
Matrix4x4 RotationMatrix2D(float angle);

}  // namespace Geometry
