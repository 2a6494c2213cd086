#pragma once
// Splits a text-effect script into tokens. Lines whose first non-blank
// character is '#' are comments; blanks, tabs, commas and parentheses
// separate tokens, so "Alpha(1, 250)" reads as "Alpha 1 250". Line ends carry
// no meaning once the file is split.
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace GameLogicView {

class TextEffectTokenizer {
public:
    // False when the file cannot be opened.
    bool Tokenize(const std::string& path);
    void Tokenize(std::istream& in);

    bool HasMore() const { return index < tokens.size(); }
    std::size_t Remaining() const { return tokens.size() - index; }
    // Each read takes one token; the number reads are false (and still take
    // the token) when it is no whole decimal number.
    const std::string& NextToken();
    bool NextFloat(float& out);
    bool NextInt(int& out);

private:
    std::vector<std::string> tokens;
    std::size_t index = 0;
};

}  // namespace GameLogicView
