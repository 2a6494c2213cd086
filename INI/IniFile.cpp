#include "INI/IniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Utility {

namespace {

const char* const kTrimSet = " \t\n\r";

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kTrimSet);
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(kTrimSet);
    return text.substr(first, last - first + 1);
}

// Stream extraction into a temporary, so a failed conversion cannot leave a
// half-written or zeroed target behind.
template <typename T>
bool Extract(const std::string& text, T& target) {
    std::istringstream in(text);
    T parsed{};
    if (!(in >> parsed)) return false;
    target = parsed;
    return true;
}

// Stream extraction of an unsigned type wraps a leading minus sign around
// ("-1" becomes the type's maximum); such text is not an unsigned number.
template <typename T>
bool ExtractUnsigned(const std::string& text, T& target) {
    const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first != std::string::npos && text[first] == '-') return false;
    return Extract(text, target);
}

bool IsBlank(const IniFile::Entry& entry) {
    return entry.raw.empty() && entry.section.empty() && entry.key.empty() && !entry.hasComment;
}

IniFile::Entry ParseLine(const std::string& raw, std::string& currentSection) {
    IniFile::Entry entry;
    entry.raw = raw;
    std::string line = Trim(raw);
    if (line.empty()) return entry;

    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
        entry.hasComment = true;
        entry.comment = Trim(line.substr(hash + 1));
        line = line.substr(0, hash);
    }

    // Only a line that begins with '[' is a header; a value that merely holds a
    // bracket ("name = [1]") stays a key line. A header without ']' takes the
    // rest of the line as its name.
    if (!line.empty() && line.front() == '[') {
        const std::string name = line.substr(1, line.find(']') - 1);
        entry.section = name;
        currentSection = name;
        return entry;
    }

    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
        entry.section = currentSection;
        entry.key = Trim(line.substr(0, equals));
        entry.value = Trim(line.substr(equals + 1));
    }
    return entry;
}

}  // namespace

IniFile::IniFile(const std::string& filePath) : path(filePath) {
    loaded = Parse();
}

bool IniFile::Parse() {
    if (path.empty()) return false;
    std::ifstream in(path);
    if (!in.is_open()) return false;

    std::string currentSection;
    std::string line;
    for (;;) {
        std::getline(in, line);
        const bool atEnd = !in.good();
        // Files written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        entries.push_back(ParseLine(line, currentSection));
        if (atEnd) break;
    }
    return true;
}

const IniFile::Entry* IniFile::FirstEntry(const std::string& section,
                                          const std::string& key) const {
    if (!loaded) return nullptr;
    for (const Entry& entry : entries) {
        if (entry.section == section && entry.key == key) return &entry;
    }
    return nullptr;
}

std::vector<IniFile::Entry> IniFile::FindKey(const std::string& section,
                                             const std::string& key) const {
    const Entry* entry = FirstEntry(section, key);
    if (entry == nullptr) return {};
    return {*entry};
}

std::string IniFile::GetString(const std::string& section, const std::string& key) const {
    const Entry* entry = FirstEntry(section, key);
    return entry == nullptr ? std::string() : entry->value;
}

bool IniFile::HasSection(const std::string& section) const {
    if (!loaded) return false;
    for (const Entry& entry : entries) {
        if (entry.section == section) return true;
    }
    return false;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    return FirstEntry(section, key) != nullptr;
}

std::vector<IniFile::Entry> IniFile::GetSections() const {
    std::vector<Entry> headers;
    if (!loaded) return headers;
    for (const Entry& entry : entries) {
        if (!entry.section.empty() && entry.key.empty()) headers.push_back(entry);
    }
    return headers;
}

std::vector<std::string> IniFile::GetSectionNames() const {
    std::vector<std::string> names;
    for (const Entry& header : GetSections()) names.push_back(header.section);
    return names;
}

std::vector<IniFile::Entry> IniFile::GetSection(const std::string& section) const {
    std::vector<Entry> keys;
    if (!loaded) return keys;
    for (const Entry& entry : entries) {
        if (entry.section == section && !entry.key.empty()) keys.push_back(entry);
    }
    return keys;
}

std::string IniFile::ToString() const {
    return loaded ? BuildText() : std::string();
}

std::string IniFile::BuildText() const {
    std::string text;
    // Parsing a file that ends with a line break yields an empty last entry;
    // writing it as one more line would make the file grow on every save.
    std::size_t count = entries.size();
    if (count > 0 && IsBlank(entries.back())) --count;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        // A key line before the first header is written too, so saving never
        // drops a key that was read.
        if (!entry.key.empty()) {
            text += entry.key + " = " + entry.value;
        } else if (!entry.section.empty()) {
            text += "[" + entry.section + "]";
        }
        if (entry.hasComment) text += " # " + entry.comment;
        text += '\n';
    }
    return text;
}

bool IniFile::ConvertValue(const std::string& text, bool& target) {
    return Extract(text, target);
}
bool IniFile::ConvertValue(const std::string& text, int& target) {
    return Extract(text, target);
}
bool IniFile::ConvertValue(const std::string& text, long& target) {
    return Extract(text, target);
}
bool IniFile::ConvertValue(const std::string& text, unsigned int& target) {
    return ExtractUnsigned(text, target);
}
bool IniFile::ConvertValue(const std::string& text, unsigned long& target) {
    return ExtractUnsigned(text, target);
}
bool IniFile::ConvertValue(const std::string& text, unsigned short& target) {
    return ExtractUnsigned(text, target);
}
bool IniFile::ConvertValue(const std::string& text, float& target) {
    return Extract(text, target);
}
bool IniFile::ConvertValue(const std::string& text, std::string& target) {
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        target.clear();
    } else {
        target = text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
    }
    return true;
}

float IniFile::ReadFloat(const std::string& filePath, const std::string& section,
                         const std::string& key, float defaultValue) {
    return ReadOneValue<float>(filePath, section, key).value_or(defaultValue);
}

unsigned int IniFile::ReadUInt(const std::string& filePath, const std::string& section,
                               const std::string& key, unsigned int defaultValue) {
    return ReadOneValue<unsigned int>(filePath, section, key).value_or(defaultValue);
}

bool IniFile::WriteValue(const std::string& key, const std::string& value,
                         const std::string& section) {
    Entry added;
    added.section = section;
    added.key = key;
    added.value = value;

    std::vector<Entry>::iterator header = entries.end();
    std::vector<Entry>::iterator existing = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->section != section) continue;
        if (header == entries.end()) header = it;
        if (it->key == key) {
            existing = it;
            break;
        }
    }

    if (header == entries.end()) {
        Entry sectionHeader;
        sectionHeader.section = section;
        entries.push_back(sectionHeader);
        entries.push_back(added);
    } else if (existing == entries.end()) {
        entries.insert(header + 1, added);
    } else {
        existing->value = value;
    }
    return Save();
}

bool IniFile::Save() {
    if (path.empty()) return false;
    const std::string temporary = path + ".tmp";
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out.is_open()) return false;
    out << BuildText();
    out.close();  // flushes; a failed write or close leaves the stream failed
    std::error_code error;
    if (!out) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The entries now mirror the file on disk, also for a file that did not
    // exist before.
    loaded = true;
    return true;
}

}  // namespace Utility
