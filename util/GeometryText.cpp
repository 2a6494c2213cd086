#include "util/GeometryText.h"

#include <cstring>

namespace Geometry {

namespace {

bool IsOpening(char c) {
    return c != '\0' && std::strchr("(<[{", c) != nullptr;
}

bool IsSeparator(char c) {
    return c != '\0' && std::strchr(",)>]}", c) != nullptr;
}

// Reads count floats into values. Brackets are optional and not matched against each other;
// components may be separated by a comma, a closing bracket or white space alone. Returns false
// (with the stream failed) when a component is missing or not a number.
bool ReadFloats(std::istream& in, float* values, int count) {
    char first = 0;
    if (!(in >> first)) return false;
    const bool bracketed = IsOpening(first);
    if (!bracketed) in.putback(first);

    for (int i = 0; i < count; ++i) {
        if (!(in >> values[i])) return false;
        if (!bracketed && i == count - 1) break;
        // A closing bracket missing at the very end of the text is no error.
        if (in.eof()) continue;
        in >> std::ws;
        if (in.eof()) continue;
        const char c = static_cast<char>(in.get());
        if (!IsSeparator(c)) in.putback(c);
    }
    return !in.fail();
}

}  // namespace

std::istream& ReadVector2(std::istream& in, Vector2& out) {
    float v[2];
    if (ReadFloats(in, v, 2)) out = {v[0], v[1]};
    return in;
}

std::istream& ReadVector3(std::istream& in, Vector3& out) {
    float v[3];
    if (ReadFloats(in, v, 3)) out = {v[0], v[1], v[2]};
    return in;
}

std::istream& ReadFloat3(std::istream& in, Float3& out) {
    float v[3];
    if (ReadFloats(in, v, 3)) out = {v[0], v[1], v[2]};
    return in;
}

std::istream& ReadVector4(std::istream& in, Vector4& out) {
    float v[4];
    if (ReadFloats(in, v, 4)) out = {v[0], v[1], v[2], v[3]};
    return in;
}

}  // namespace Geometry
