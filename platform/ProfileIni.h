#pragma once
// Reads settings files the way the Windows profile functions read them, so that
// the bots' settings file keeps its meaning on Linux: section and key names
// match without regard to letter case, values are trimmed (and unquoted), and a
// missing file, section or key gives the caller's default.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class ProfileIni {
public:
    // Loads the whole file; a file that cannot be read leaves no entries.
    explicit ProfileIni(const std::string& path);

    bool IsLoaded() const { return loaded; }

    // The value of the key, or the default when the file, section or key is
    // missing. At most bufferSize - 1 characters are returned, as a fixed
    // buffer of that size would hold.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) const;

    // The leading decimal number of the value (optional sign; text without a
    // number gives 0). A missing or empty value gives the default; numbers
    // beyond the int range saturate.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    const Entry* Find(std::string_view section, std::string_view key) const;

    std::vector<Entry> entries;
    bool loaded = false;
};

// One-shot reads of a file, as GetPrivateProfileIntA and GetPrivateProfileStringA do.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::string& path);

// The longest leading number of the text, as strtod reads it in the "C" locale
// whatever the process locale is: leading blanks are skipped, "1.5f" gives 1.5,
// and text without a number gives 0.
double ParseLeadingDouble(std::string_view text);

}  // namespace Platform
