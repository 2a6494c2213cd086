/*
 * Reads blank-separated tokens and bracketed fields from a text file through one ifstream. The
 * bracketed readers skip to "[", read a value and then move past "]". Any failure sets the
 * stream's fail state, and every later read fails too.
 */
#include "Gfx/gfx_asciifileinput.h"

#include "util/GeometryText.h"

namespace Gfx {

AsciiFileInput::AsciiFileInput(const std::string& p) {
    Open(p);
}

AsciiFileInput::~AsciiFileInput() {
    if (in.is_open()) in.close();
}

bool AsciiFileInput::Open(const std::string& p) {
    if (in.is_open()) in.close();
    // Clears fail and end flags left by an earlier file, so the stream can be reused.
    in.clear();
    path = p;
    in.open(path);
    return in.is_open();
}

bool AsciiFileInput::SkipToSection(const std::string& word) {
    std::string read;
    // Reading with >> skips blanks, so the word must stand as its own token.
    while (in >> read)
        if (read == word) return true;
    return false;
}

void AsciiFileInput::SkipTo(char c) {
    char read = 0;
    while (in >> read)
        if (read == c) return;
}

bool AsciiFileInput::ReadBracketed(std::string& out) {
    out.clear();
    std::string value;
    char c = 0;
    // get keeps blanks, unlike >>, so spaces inside the brackets stay in the value.
    while (in.get(c)) {
        if (c == ']') {
            out = value;
            return true;
        }
        // Stops once kMaxField characters are stored without finding "]".
        if (value.size() == kMaxField) break;
        value += c;
    }
    // Too long, or the file ended before "]".
    in.setstate(std::ios::failbit);
    return false;
}

bool AsciiFileInput::ReadBracketedString(std::string& out) {
    SkipTo('[');
    return ReadBracketed(out);
}

bool AsciiFileInput::ReadBracketedInt(int& out) {
    SkipTo('[');
    in >> out;
    SkipTo(']');
    return !in.fail();
}

bool AsciiFileInput::ReadBracketedFloat(float& out) {
    SkipTo('[');
    in >> out;
    SkipTo(']');
    return !in.fail();
}

bool AsciiFileInput::ReadBracketedVector(Geometry::Float3& out) {
    SkipTo('[');
    Geometry::ReadFloat3(in, out);
    SkipTo(']');
    return !in.fail();
}

}  // namespace Gfx
