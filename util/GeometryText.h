#pragma once
// Vectors read from text, as INI values hold them: "1 2 3", "1,2,3", "(1, 2, 3)", "<1,2,3>".
// A text that does not parse leaves the destination unchanged and the stream failed.
#include <istream>

#include "util/GeometryVector.h"

namespace Geometry {

std::istream& ReadVector2(std::istream& in, Vector2& out);
std::istream& ReadVector3(std::istream& in, Vector3& out);
std::istream& ReadFloat3(std::istream& in, Float3& out);
std::istream& ReadVector4(std::istream& in, Vector4& out);

inline std::istream& operator>>(std::istream& in, Vector2& out) {
    return ReadVector2(in, out);
}
inline std::istream& operator>>(std::istream& in, Vector3& out) {
    return ReadVector3(in, out);
}
inline std::istream& operator>>(std::istream& in, Float3& out) {
    return ReadFloat3(in, out);
}
inline std::istream& operator>>(std::istream& in, Vector4& out) {
    return ReadVector4(in, out);
}

}  // namespace Geometry
