#pragma once
// libvorbisfile, bound at run time: the game plays Ogg Vorbis streams when the
// library is installed and still plays WAV sounds when it is not.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace Platform {

struct VorbisfileApi {
    int (*ov_clear)(OggVorbis_File*) = nullptr;
    long (*ov_read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
    ogg_int64_t (*ov_pcm_total)(OggVorbis_File*, int) = nullptr;
    vorbis_info* (*ov_info)(OggVorbis_File*, int) = nullptr;
    vorbis_comment* (*ov_comment)(OggVorbis_File*, int) = nullptr;
    int (*ov_open_callbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
    int (*ov_raw_seek)(OggVorbis_File*, ogg_int64_t) = nullptr;
    int (*ov_time_seek)(OggVorbis_File*, double) = nullptr;
    int (*ov_time_seek_lap)(OggVorbis_File*, double) = nullptr;
};

// The one process-wide binding.
class Vorbisfile {
public:
    static constexpr const char* kLibraryName = "libvorbisfile.so.3";

    // Binds the library once; true only when it loaded and all nine entry
    // points resolved. A later call while bound does nothing.
    static bool Load(const char* libraryName = kLibraryName);
    // Closes the library and forgets every entry point.
    static void Unload();
    static bool IsBound();
    static const VorbisfileApi& Api();
};

}  // namespace Platform
