/*
 * GetBuffer looks in the cache first, then in the memoized INI entry. It builds a Buffer for wav
 * or a StreamingBuffer for ogg, and caches the buffer only if Load succeeds. A failed load is
 * therefore retried on the next call.
 */
#include "Audio/ResourceTable.h"

#include "Audio/Buffer.h"
#include "Audio/StreamingBuffer.h"
#include "INI/IniFile.h"
#include "util/Console.h"

namespace Audio {

ResourceTable::~ResourceTable() {
    ReleaseAll();
    // The console variable points at path, so it is removed before this object goes away.
    if (Utility::Console* console = Utility::Console::Get()) console->RemoveOwner(this);
    cache.clear();
    entries.clear();
}

void ResourceTable::SetPath(const std::string& newPath) {
    path = newPath;
    if (Utility::Console* console = Utility::Console::Get())
        console->AddVariable("audio_resrc_config", &path, this);
}

const SoundResource& ResourceTable::ReadEntry(const std::string& name) {
    auto found = entries.find(name);
    if (found != entries.end()) return found->second;
    // Each name not yet read opens the INI file again.
    const Utility::IniFile ini(path);
    SoundResource entry;
    entry.filename = ini.GetString(name, "filename");
    const std::string type = ini.GetString(name, "type");
    if (type == "wav")
        entry.type = SoundResource::WAV;
    else if (type == "ogg")
        entry.type = SoundResource::OGG;
    // Entries of unknown type are remembered too, so later lookups skip the INI until
    // ClearEntries.
    return entries.emplace(name, entry).first->second;
}

std::shared_ptr<IBuffer> ResourceTable::GetBuffer(const std::string& name) {
    auto cached = cache.find(name);
    if (cached != cache.end()) return cached->second;
    const SoundResource& entry = ReadEntry(name);
    std::shared_ptr<IBuffer> buffer;
    if (entry.type == SoundResource::WAV)
        buffer = std::make_shared<Buffer>();
    else if (entry.type == SoundResource::OGG)
        buffer = std::make_shared<StreamingBuffer>();
    else
        return nullptr;
    // A buffer that fails to load is dropped and not cached.
    if (!buffer->Load(entry.filename)) return nullptr;
    cache.emplace(name, buffer);
    return buffer;
}

void ResourceTable::ReleaseAll() {
    // Released buffers stay in the cache.
    for (auto& cached : cache) cached.second->Release();
}

void ResourceTable::PurgeUnused() {
    for (auto it = cache.begin(); it != cache.end();) {
        // The attached count rises and falls with the emitters' Attach and Detach calls.
        if (it->second->GetAttachedCount() == 0) {
            it->second->Release();
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Audio
