/*
 * Reads names from the file's [NAMES] section into entries and hands them out in a cycle. The
 * cursor picks the next entry, and each entry's uses count decides the number that FormatName
 * appends to its name.
 */
#include "AI/NamePool.h"

#include "INI/IniFile.h"

namespace AI {

void NamePool::Load(const std::string& path) {
    entries.clear();
    cursor = 0;
    const Utility::IniFile file(path);
    for (const Utility::IniFile::Entry& line : file.GetSection("NAMES")) {
        if (line.key.empty()) continue;
        entries.push_back(Entry{line.value, 0});
    }
}

std::string NamePool::NextName() {
    if (entries.empty()) return std::string();
    if (cursor >= entries.size()) cursor = 0;
    std::string name = FormatName(entries[cursor]);
    ++cursor;
    if (cursor >= entries.size()) cursor = 0;
    return name;
}

std::string NamePool::FormatName(Entry& entry) {
    std::string name = entry.name;
    // On its first use an entry gives its bare name; after that it gives the name plus its use
    // count, so uses 0 gives "Ann" and uses 1 gives "Ann1".
    if (entry.uses != 0) name += std::to_string(entry.uses);
    ++entry.uses;
    return name;
}

void NamePool::Clear() {
    entries.clear();
    cursor = 0;
}

}  // namespace AI
