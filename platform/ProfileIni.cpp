/*
 * Reads an INI-style file once into a flat list of section, key and value entries in file order.
 * Lookups search that list linearly and match names without regard to case. The one-shot
 * GetPrivateProfile functions build a new ProfileIni on every call, so each call reads the file
 * again. ParseLeadingDouble stands apart: it reads a number the same way whatever the locale is.
 */
#include "platform/ProfileIni.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <fstream>

namespace Platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A value written in matching quotes stands for the text between them.
std::string_view Unquote(std::string_view value) {
    // "'abc'" gives abc, while "\"abc'" and a lone quote character stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

ProfileIni::ProfileIni(const std::string& path) {
    // Binary mode leaves a '\r' at the end of CRLF lines, and Trim then strips it.
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    // Set as soon as the file opens, so an empty file counts as loaded.
    loaded = true;
    std::string section;
    std::string line;
    while (std::getline(file, line)) {
        std::string_view text = Trim(line);
        // Only whole lines are comments; a ';' after a value stays part of the value.
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        // The section name is the trimmed text up to the first ']', or the rest of the line when
        // there is none: "[ Bots ]x" gives "Bots", and "[]" gives "".
        if (text.front() == '[') {
            std::size_t close = text.find(']');
            section = std::string(Trim(text.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            continue;
        }
        // Only the first '=' splits the line, so values may hold '='. Lines before any header get
        // section "", and duplicate keys are all kept.
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        entries.push_back({section, std::string(Trim(text.substr(0, equals))),
                           std::string(Unquote(Trim(text.substr(equals + 1))))});
    }
}

const ProfileIni::Entry* ProfileIni::Find(std::string_view section, std::string_view key) const {
    // The first match wins, so an earlier duplicate shadows later ones.
    for (const Entry& entry : entries) {
        if (EqualIgnoringCase(entry.section, section) && EqualIgnoringCase(entry.key, key))
            return &entry;
    }
    return nullptr;
}

std::string ProfileIni::GetString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue, std::size_t bufferSize) const {
    const Entry* entry = Find(section, key);
    std::string_view value = entry ? std::string_view(entry->value) : defaultValue;
    // A zero size gives "" even for the default.
    if (bufferSize == 0) return std::string();
    return std::string(value.substr(0, bufferSize - 1));
}

int ProfileIni::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Entry* entry = Find(section, key);
    // Values are already trimmed at load, so a sign or digit must come first; "abc" gives 0, not
    // the default.
    if (!entry || entry->value.empty()) return defaultValue;
    std::string_view text = entry->value;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10 + (c - '0');
        // The loop stops once the magnitude passes INT_MAX + 1, so the long long cannot overflow.
        // "-2147483648" gives INT_MIN exactly, and "99999999999" stops at 9999999999 and saturates
        // to INT_MAX.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) break;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
    return ProfileIni(path).GetInt(section, key, defaultValue);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::string& path) {
    return ProfileIni(path).GetString(section, key, defaultValue, bufferSize);
}

double ParseLeadingDouble(std::string_view text) {
    // Also skips '\f' and '\v', which IsBlank does not cover.
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\f' || text.front() == '\v'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars reads the sign itself only for '-', and never after one.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return 0.0;
    double value = 0.0;
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    // The sign is applied after parsing; "1.5f" parses as 1.5 because from_chars stops at the 'f'.
    return negative ? -value : value;
}

}  // namespace Platform
