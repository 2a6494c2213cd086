/*
 * Caches whole files least recently used first out: entries runs from most to least recently used,
 * index maps each name to its list node, and total sums the sizes. A hit moves the node to the
 * front with splice, which keeps every iterator in index valid. A miss reads the file, evicts from
 * the back until it fits and pushes it to the front. Eviction drops only the cache's reference, so
 * data already handed out lives on.
 */
#include "resourceman/ResourceCache.h"

#include <fstream>
#include <new>

#include "util/HtmlLog.h"

namespace Utility {

ResourceCache& ResourceCache::Instance() {
    static ResourceCache cache;
    return cache;
}

ResourceCache::Data ResourceCache::Get(const std::string& name) {
    const auto found = index.find(name);
    if (found != index.end()) return Touch(found->second);
    return LoadFile(name);
}

ResourceCache::Data ResourceCache::Find(const std::string& name) const {
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second->data;
}

ResourceCache::Data ResourceCache::Touch(EntryList::iterator entry) {
    entries.splice(entries.begin(), entries, entry);
    return entry->data;
}

ResourceCache::Data ResourceCache::LoadFile(const std::string& name) {
    // Opening at the end makes tellg report the file's size.
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return nullptr;
    const std::streamoff end = in.tellg();
    // tellg gives -1 on failure and 0 for an empty file, both refused; a file of exactly capacity
    // bytes is accepted and would evict every other entry.
    if (end <= 0 || static_cast<std::uint64_t>(end) > capacity) return nullptr;
    const auto size = static_cast<std::uint32_t>(end);

    // Read before making room, so a file that cannot be read evicts nothing.
    std::shared_ptr<std::vector<char>> bytes;
    try {
        bytes = std::make_shared<std::vector<char>>(size);
    } catch (const std::bad_alloc&) {
        GfxLog().Write(LOG_ERROR, "ResourceCache::LoadFile: no memory for %u bytes of %s", size,
                       name.c_str());
        return nullptr;
    }
    in.seekg(0);
    in.read(bytes->data(), size);
    if (static_cast<std::uint64_t>(in.gcount()) != size) {
        GfxLog().Write(LOG_WARNING, "ResourceCache::LoadFile: read %lld of %u bytes of %s",
                       static_cast<long long>(in.gcount()), size, name.c_str());
        return nullptr;
    }

    if (!MakeRoom(size)) return nullptr;
    entries.push_front(Entry{name, size, bytes});
    index[name] = entries.begin();
    total += size;
    return bytes;
}

bool ResourceCache::MakeRoom(std::uint64_t bytes) {
    if (bytes > capacity) return false;
    // Written as capacity minus total so nothing overflows; total never exceeds capacity. Example:
    // capacity 10 MiB, total 9 MiB, 3 MiB needed: old files go until at least 3 MiB are free.
    while (bytes > capacity - total) {
        if (entries.empty()) return false;
        EvictOldest();
    }
    return true;
}

void ResourceCache::EvictOldest() {
    if (entries.empty()) return;
    const Entry& oldest = entries.back();
    index.erase(oldest.name);
    total -= oldest.size;
    entries.pop_back();
}

void ResourceCache::Clear() {
    while (!entries.empty()) EvictOldest();
}

std::vector<std::string> ResourceCache::GetNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    return names;
}

}  // namespace Utility
