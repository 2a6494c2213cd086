#pragma once
// Plain-text INI files: '#' starts a comment, "[Name]" opens a section and
// "key = value" sets a key. Every tunable, menu, level and sound of the game is
// read through this class; the user settings are written through it.
#include <optional>
#include <string>
#include <vector>

namespace Utility {

class IniFile {
public:
    // One line of the file, in file order.
    struct Entry {
        std::string comment;  // text after the first '#', trimmed
        bool hasComment = false;
        std::string section;  // header: its name; key line: the section it stands in
        std::string key;      // empty for lines without '='
        std::string value;
        std::string raw;  // the line as read, without its line break
    };

    explicit IniFile(const std::string& path);
    virtual ~IniFile() = default;
    IniFile(const IniFile&) = default;
    IniFile& operator=(const IniFile&) = default;

    bool IsLoaded() const { return loaded; }
    const std::string& GetPath() const { return path; }
    const std::vector<Entry>& GetEntries() const { return entries; }

    // Lookups match section and key exactly (case-sensitive); the first match wins.
    std::vector<Entry> FindKey(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key) const;
    bool HasSection(const std::string& section) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    std::vector<Entry> GetSections() const;
    std::vector<std::string> GetSectionNames() const;
    std::vector<Entry> GetSection(const std::string& section) const;
    std::string ToString() const;

    // False when the key is missing. When it is present the result is true even
    // if the text does not convert; the target then keeps its value, so a
    // caller's default survives bad text.
    template <typename T>
    bool GetValue(const std::string& section, const std::string& key, T& target) const {
        const Entry* entry = FirstEntry(section, key);
        if (entry == nullptr) return false;
        ConvertValue(entry->value, target);
        return true;
    }

    // Conversions used by GetValue; each returns false and leaves the target
    // alone when the text does not convert.
    static bool ConvertValue(const std::string& text, bool& target);
    static bool ConvertValue(const std::string& text, int& target);
    static bool ConvertValue(const std::string& text, long& target);
    static bool ConvertValue(const std::string& text, unsigned int& target);
    static bool ConvertValue(const std::string& text, unsigned long& target);
    static bool ConvertValue(const std::string& text, unsigned short& target);
    static bool ConvertValue(const std::string& text, float& target);
    static bool ConvertValue(const std::string& text, std::string& target);

    // Opens the file, reads one key and closes it again. Empty when the file
    // cannot be read or the key is missing; a present key whose text does not
    // convert gives the type's zero.
    template <typename T>
    static std::optional<T> ReadOneValue(const std::string& filePath, const std::string& section,
                                         const std::string& key) {
        const IniFile file(filePath);
        T value{};
        if (!file.GetValue(section, key, value)) return std::nullopt;
        return value;
    }
    static float ReadFloat(const std::string& filePath, const std::string& section,
                           const std::string& key, float defaultValue);
    static unsigned int ReadUInt(const std::string& filePath, const std::string& section,
                                 const std::string& key, unsigned int defaultValue);

    // Sets one key (adding the section or the key when missing) and saves the
    // whole file. A new key goes right after its section's header line.
    bool WriteValue(const std::string& key, const std::string& value, const std::string& section);
    // Rewrites the file from the parsed entries. The text goes to a temporary
    // file beside it that replaces the file only once it is completely written,
    // so a failed save leaves the old file as it was.
    bool Save();

private:
    bool Parse();
    std::string BuildText() const;
    const Entry* FirstEntry(const std::string& section, const std::string& key) const;

    std::vector<Entry> entries;
    std::string path;
    bool loaded = false;
};

}  // namespace Utility
