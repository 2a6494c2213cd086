#pragma once
// The bots' names: the values of [NAMES] in Config/AI/namepool.ini, handed
// out in file order and over again once used up, each round with a number:
// Ann, Bob, Ann1, Bob1, Ann2, ...
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AI {

inline constexpr const char* kNamePoolPath = "Config/AI/namepool.ini";

class NamePool {
public:
    struct Entry {
        std::string name;
        std::uint32_t uses = 0;
    };

    // Replaces the names with those of the file's [NAMES] section (lines
    // without a key give none) and starts again at the first. A missing file
    // or section leaves the pool empty.
    void Load(const std::string& path = kNamePoolPath);
    // The next name, then on to the following entry, after the last back to
    // the first. Empty when the pool has no names.
    std::string NextName();
    // The entry's name, with its earlier uses appended when it has any; counts
    // this use.
    static std::string FormatName(Entry& entry);

    void Clear();
    bool IsEmpty() const { return entries.empty(); }
    const std::vector<Entry>& GetEntries() const { return entries; }

private:
    std::vector<Entry> entries;
    std::size_t cursor = 0;
};

}  // namespace AI
