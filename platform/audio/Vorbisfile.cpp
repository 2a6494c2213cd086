/*
 * Binds the vorbisfile library at run time into one function-pointer table for the whole process,
 * kept in a function-local static. Load opens the library and looks up every entry point; Api
 * hands out the table. Unload closes the library and resets everything.
 */
#include "platform/audio/Vorbisfile.h"

#include <dlfcn.h>

namespace Platform {

namespace {

struct Binding {
    void* handle = nullptr;
    VorbisfileApi api;
    bool bound = false;
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

template <typename F>
bool Resolve(void* handle, const char* name, F& target) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

}  // namespace

bool Vorbisfile::Load(const char* libraryName) {
    Binding& binding = TheBinding();
    if (binding.bound) return true;
    // The handle stays open after a failed lookup, so a later Load only retries the lookups and
    // ignores libraryName.
    if (binding.handle == nullptr) binding.handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (binding.handle == nullptr) return false;
    VorbisfileApi& api = binding.api;
    void* h = binding.handle;
    // Resolve runs before `&& all`, so every name is looked up even after one fails; missing
    // entries are null, and bound needs all nine.
    bool all = Resolve(h, "ov_clear", api.ov_clear);
    all = Resolve(h, "ov_read", api.ov_read) && all;
    all = Resolve(h, "ov_pcm_total", api.ov_pcm_total) && all;
    all = Resolve(h, "ov_info", api.ov_info) && all;
    all = Resolve(h, "ov_comment", api.ov_comment) && all;
    all = Resolve(h, "ov_open_callbacks", api.ov_open_callbacks) && all;
    all = Resolve(h, "ov_raw_seek", api.ov_raw_seek) && all;
    all = Resolve(h, "ov_time_seek", api.ov_time_seek) && all;
    all = Resolve(h, "ov_time_seek_lap", api.ov_time_seek_lap) && all;
    binding.bound = all;
    return all;
}

void Vorbisfile::Unload() {
    Binding& binding = TheBinding();
    if (binding.handle != nullptr) dlclose(binding.handle);
    binding.handle = nullptr;
    binding.api = VorbisfileApi{};
    binding.bound = false;
}

bool Vorbisfile::IsBound() {
    return TheBinding().bound;
}

const VorbisfileApi& Vorbisfile::Api() {
    return TheBinding().api;
}

}  // namespace Platform
