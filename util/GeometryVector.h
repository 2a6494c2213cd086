#pragma once
// Single-precision vectors and their arithmetic. Plain value types and free functions; nothing
// allocates. Every comparison is exact.
#include <exception>

namespace Geometry {

// Thrown when a vector or quaternion of length 0 is normalised. Reaching it is a programming
// error; values that come from files or the network go through the Try... forms instead.
struct ZeroDivide : std::exception {
    const char* what() const noexcept override { return "Geometry::ZeroDivide"; }
};

struct Vector2 {
    float x = 0.0f, y = 0.0f;
};

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// A second three-float type, read from INI values like Vector3 (colours, sizes).
struct Float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The program-wide zero vector: a default centre, colour and direction.
inline constexpr Vector3 ZeroVector{0.0f, 0.0f, 0.0f};

Vector3 Add(const Vector3& a, const Vector3& b);
Vector3 Subtract(const Vector3& a, const Vector3& b);
Vector4 Vector4Add(const Vector4& a, const Vector4& b);
Vector4 Vector4Subtract(const Vector4& a, const Vector4& b);
Vector2 Vector2Subtract(const Vector2& a, const Vector2& b);

// Each component times s.
Vector3 Scale(const Vector3& v, float s);
Vector2 Vector2Scale(const Vector2& v, float s);
Vector4 Vector4Op(const Vector4& v, float s);
// Each component divided by s.
Vector3 Vector3Scale(const Vector3& range, float s);

Vector3 NegateVector3(const Vector3& v);
Vector3 MultiplyElements(const Vector3& a, const Vector3& b);
Vector3 AbsCopy(const Vector3& v);

float Dot(const Vector3& a, const Vector3& b);
float Dot2(const Vector2& a, const Vector2& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float LengthSquared(const Vector3& v);
float Length(const Vector3& v);

bool Equal(const Vector3& a, const Vector3& b);
bool NotEqual(const Vector3& a, const Vector3& b);

// b + (a - b) * t per component: t = 1 gives a, t = 0 gives b.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

// Divide by the length in place; throw ZeroDivide when the length is 0 or less.
void Normalize(Vector3& v);
void Vector2Normalize(Vector2& v);
// A normalised copy, through Normalize.
Vector3 Normalized(const Vector3& v);

// Checked forms for outside data: when the length is not a finite number above 0 they return
// false and leave the vector unchanged, otherwise they normalise in place and return true.
bool TryNormalize(Vector3& v);
bool TryVector2Normalize(Vector2& v);

// Each component becomes 0.5 * floor(2 * |c| + 0.5): the magnitude rounded to the nearest
// multiple of 0.5, halves up. Never negative; callers pass half-extents.
Vector3 RoundToHalf(const Vector3& v);
// The same rounding, in place.
void RoundToHalfB(Vector3& v);

}  // namespace Geometry
