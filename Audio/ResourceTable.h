#pragma once
// Maps resource names of the resource INI to sound files and caches the
// loaded data: one buffer per resource, shared by the emitters that play it.
#include <map>
#include <memory>
#include <string>

#include "Audio/IBuffer.h"

namespace Audio {

struct SoundResource {
    enum Type : int { WAV = 0, OGG = 1, UNKNOWN = 2 };
    std::string filename;
    int type = UNKNOWN;
};

class ResourceTable {
public:
    ResourceTable() = default;
    ~ResourceTable();
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    // Stores the INI path; the console variable "audio_resrc_config" shows it.
    void SetPath(const std::string& newPath);
    const std::string& GetPath() const { return path; }
    const SoundResource& ReadEntry(const std::string& name);
    std::shared_ptr<IBuffer> GetBuffer(const std::string& name);
    void ReleaseAll();
    // Releases and drops every cached buffer that no emitter holds.
    void PurgeUnused();
    void ClearEntries() { entries.clear(); }
    size_t GetCachedCount() const { return cache.size(); }

private:
    std::string path;
    std::map<std::string, std::shared_ptr<IBuffer>> cache;
    std::map<std::string, SoundResource> entries;
};

}  // namespace Audio
