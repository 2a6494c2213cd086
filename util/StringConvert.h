#pragma once
// One value read from the start of a text through a string stream ("12abc" gives 12). A text
// that does not start with a value of the type gives the fallback.
#include <string>

namespace Utility {

int StringToInt(const std::string& text, int fallback = 0);
float StringToFloat(const std::string& text, float fallback = 0.0f);
// A negative number is refused rather than wrapped round to a huge value.
unsigned int StringToUnsigned(const std::string& text, unsigned int fallback = 0);
// "1" or "0".
bool StringToBool(const std::string& text, bool fallback = false);

}  // namespace Utility
