#pragma once
// Token reading for the graphics asset and state files: words and numbers
// separated by blanks, sections between a start and an end word, and fields
// written between "[" and "]". A failed read leaves the stream failed, and
// every later read then yields nothing.
#include <fstream>
#include <string>

#include "util/GeometryVector.h"

namespace Gfx {

class AsciiFileInput {
public:
    // Opens the file; one that cannot be opened leaves the stream failed.
    explicit AsciiFileInput(const std::string& path);
    virtual ~AsciiFileInput();
    AsciiFileInput(const AsciiFileInput&) = delete;
    AsciiFileInput& operator=(const AsciiFileInput&) = delete;

    // Closes any open file and opens this one.
    bool Open(const std::string& path);

    // Reads words until one equals word; false at the end of the file.
    bool SkipToSection(const std::string& word);
    // Reads characters, passing over blanks, until c was read or the file ends.
    void SkipTo(char c);
    // Reads everything up to "]" (consumed, not stored), blanks included.
    // Fails on a value longer than kMaxField or a file that ends first.
    bool ReadBracketed(std::string& out);
    // SkipTo "[", then ReadBracketed.
    bool ReadBracketedString(std::string& out);

    // Bracketed number and vector fields: "[", the value, then past "]".
    bool ReadBracketedInt(int& out);
    bool ReadBracketedFloat(float& out);
    bool ReadBracketedVector(Geometry::Float3& out);

    static constexpr size_t kMaxField = 1023;

protected:
    std::string path;
    std::ifstream in;
};

}  // namespace Gfx
