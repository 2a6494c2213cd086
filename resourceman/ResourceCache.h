#pragma once
// Keeps whole files in memory, keyed by file name, so that a sound loaded
// again does not touch the disk. At most kCapacity bytes of file data are
// kept; the least recently used files make room for new ones.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Utility {

class ResourceCache {
public:
    // A file's bytes. The caller's reference keeps them alive, also after the
    // cache has evicted the file.
    using Data = std::shared_ptr<const std::vector<char>>;

    static constexpr std::uint32_t kCapacity = 0xA00000;  // ten mebibytes

    // The program's one cache, created on first use.
    static ResourceCache& Instance();

    ResourceCache() = default;
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The file's bytes, from memory when the name was loaded before (even if
    // the file has changed on disk since), otherwise read from disk and kept.
    // Null for a missing, unreadable or empty file, a file larger than
    // kCapacity, or one that could not be read completely; nothing is kept
    // then.
    Data Get(const std::string& name);
    // The cached bytes of that name without touching the disk or the order of
    // use; null when the name is not cached.
    Data Find(const std::string& name) const;
    // Forgets every file.
    void Clear();

    // Bytes of file data held, at most kCapacity.
    std::uint32_t GetTotal() const { return total; }
    // The cached names, most recently used first.
    std::vector<std::string> GetNames() const;

private:
    struct Entry {
        std::string name;
        std::uint32_t size = 0;
        Data data;
    };
    using EntryList = std::list<Entry>;

    Data Touch(EntryList::iterator entry);
    Data LoadFile(const std::string& name);
    bool MakeRoom(std::uint64_t bytes);
    void EvictOldest();

    EntryList entries;  // front: most recently used
    std::map<std::string, EntryList::iterator> index;
    std::uint32_t capacity = kCapacity;
    std::uint32_t total = 0;
};

}  // namespace Utility
