/*
 * Converts text to numbers and booleans by stream extraction, returning the fallback whenever the
 * extraction fails.
 */
#include "util/StringConvert.h"

#include <sstream>

namespace Utility {

namespace {

template <class T>
T Extract(const std::string& text, T fallback) {
    std::istringstream in(text);
    T value{};
    // Reads a leading value and ignores the rest: "12abc" gives 12, "3.7" read as an int gives 3,
    // and empty text gives the fallback.
    if (!(in >> value)) return fallback;
    return value;
}

}  // namespace

int StringToInt(const std::string& text, int fallback) {
    return Extract(text, fallback);
}

float StringToFloat(const std::string& text, float fallback) {
    return Extract(text, fallback);
}

unsigned int StringToUnsigned(const std::string& text, unsigned int fallback) {
    std::istringstream in(text);
    in >> std::ws;
    // Stream extraction into an unsigned accepts "-1" and wraps it to the largest value, so a
    // leading minus sign returns the fallback instead.
    if (in.peek() == '-') return fallback;
    return Extract(text, fallback);
}

bool StringToBool(const std::string& text, bool fallback) {
    // Without boolalpha only 0 and 1 parse, so "true" gives the fallback.
    return Extract(text, fallback);
}

}  // namespace Utility
