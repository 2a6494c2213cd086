/*
 * Reads a script line by line into a flat list of tokens and hands them out in order from an
 * index. Each Tokenize call discards the previous tokens and restarts at the first. NextFloat and
 * NextInt build on NextToken, so a failed number read still uses up its token, and callers can
 * count tokens with Remaining before reading.
 */
#include "gameviews/TextEffectTokenizer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace GameLogicView {

namespace {

constexpr const char* kDelimiters = " ,()\t";

// A blank or all-space line is not a comment, but it yields no tokens anyway.
bool IsComment(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '#';
}

}  // namespace

bool TextEffectTokenizer::Tokenize(const std::string& path) {
    std::ifstream file(path);
    if (!file) return false;
    Tokenize(file);
    return true;
}

void TextEffectTokenizer::Tokenize(std::istream& in) {
    tokens.clear();
    index = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Handles files with CRLF line ends, so a trailing carriage return does not end up in the
        // last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsComment(line)) continue;
        std::size_t start = line.find_first_not_of(kDelimiters);
        while (start != std::string::npos) {
            const std::size_t end = line.find_first_of(kDelimiters, start);
            // Delimiters are skipped first, so tokens are never empty. For "Alpha(1, 250)" the
            // tokens are "Alpha", "1" and "250".
            tokens.push_back(line.substr(start, end == std::string::npos ? end : end - start));
            start = end == std::string::npos ? end : line.find_first_not_of(kDelimiters, end);
        }
    }
}

const std::string& TextEffectTokenizer::NextToken() {
    // A static empty string, so the returned reference stays valid when no tokens are left.
    static const std::string kNone;
    if (!HasMore()) return kNone;
    return tokens[index++];
}

bool TextEffectTokenizer::NextFloat(float& out) {
    const std::string& token = NextToken();
    // Only the end-of-tokens case returns an empty token, so this means "nothing left".
    if (token.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(token.c_str(), &end);
    // Rejects trailing characters, as in "1.5x", and values out of float range.
    if (*end != '\0' || errno == ERANGE) return false;
    out = value;
    return true;
}

bool TextEffectTokenizer::NextInt(int& out) {
    const std::string& token = NextToken();
    if (token.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(token.c_str(), &end, 10);
    // The explicit range check covers platforms where long is wider than int.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace GameLogicView
