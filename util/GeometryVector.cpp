/*
 * Does arithmetic on Vector2, Vector3 and Vector4 values, each function returning a new value. The
 * exceptions are Normalize, Vector2Normalize and RoundToHalfB, which change their argument in
 * place. The Try forms test the length before handing over to the Normalize forms, so data they
 * reject never reaches the ZeroDivide throw.
 */
#include "util/GeometryVector.h"

#include <cmath>

namespace Geometry {

Vector3 Add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Subtract(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector4 Vector4Add(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Vector4 Vector4Subtract(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector2 Vector2Subtract(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}

Vector3 Scale(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

Vector2 Vector2Scale(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}

Vector4 Vector4Op(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}

// Divides rather than multiplies; an s of 0 gives infinite or NaN components under IEEE float
// division.
Vector3 Vector3Scale(const Vector3& range, float s) {
    return {range.x / s, range.y / s, range.z / s};
}

Vector3 NegateVector3(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}

Vector3 MultiplyElements(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 AbsCopy(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Dot2(const Vector2& a, const Vector2& b) {
    return a.x * b.x + a.y * b.y;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Overflows to infinity once a squared component passes the float maximum: a component of 1e20
// squares to 1e40.
float LengthSquared(const Vector3& v) {
    return Dot(v, v);
}

float Length(const Vector3& v) {
    return std::sqrt(LengthSquared(v));
}

bool Equal(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool NotEqual(const Vector3& a, const Vector3& b) {
    return !Equal(a, b);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t, b.z + (a.z - b.z) * t};
}

void Normalize(Vector3& v) {
    const float length = Length(v);
    // The square root is never negative, so only a zero length throws; comparisons with NaN are
    // false, so a NaN length does not throw.
    if (length <= 0.0f) throw ZeroDivide();
    v = {v.x / length, v.y / length, v.z / length};
}

void Vector2Normalize(Vector2& v) {
    const float length = std::sqrt(Dot2(v, v));
    if (length <= 0.0f) throw ZeroDivide();
    v = {v.x / length, v.y / length};
}

Vector3 Normalized(const Vector3& v) {
    Vector3 copy = v;
    Normalize(copy);
    return copy;
}

namespace {
bool IsUsableLength(float length) {
    // Rejects the NaN and infinite lengths that the <= 0 test in Normalize does not catch, such as
    // the infinite length of a vector with a component of 1e20.
    return std::isfinite(length) && length > 0.0f;
}
}  // namespace

bool TryNormalize(Vector3& v) {
    if (!IsUsableLength(Length(v))) return false;
    Normalize(v);
    return true;
}

bool TryVector2Normalize(Vector2& v) {
    if (!IsUsableLength(std::sqrt(Dot2(v, v)))) return false;
    Vector2Normalize(v);
    return true;
}

namespace {
float RoundMagnitudeToHalf(float c) {
    // With c = -1.3, |c| = 1.3 and floor(3.1) = 3, giving 1.5; with c = 0.25, floor(1.0) = 1,
    // giving 0.5.
    return 0.5f * std::floor(2.0f * std::fabs(c) + 0.5f);
}
}  // namespace

Vector3 RoundToHalf(const Vector3& v) {
    return {RoundMagnitudeToHalf(v.x), RoundMagnitudeToHalf(v.y), RoundMagnitudeToHalf(v.z)};
}

void RoundToHalfB(Vector3& v) {
    v = RoundToHalf(v);
}

}  // namespace Geometry
