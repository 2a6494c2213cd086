// Sound files as the game loads them: WAV whole into a buffer, Ogg Vorbis
// streamed (opened, read chunk by chunk, rewound). The first byte picks the
// loader so one corpus holds both kinds.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Audio/Buffer.h"
#include "Audio/StreamingBuffer.h"
#include "fuzz/FuzzSupport.h"
#include "resourceman/ResourceCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The silent back end: real OpenAL paths, no sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return 0;
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    alutInitWithoutContext(nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool ogg = (data[0] & 1) != 0;
    const std::string path =
        FuzzSupport::WriteScratch(ogg ? "sound_ogg" : "sound_wav", data + 1, size - 1);
    // Loaders read through the file cache, which keys by name: forget the
    // previous input's bytes.
    Utility::ResourceCache::Instance().Clear();
    if (ogg) {
        Audio::StreamingBuffer stream;
        if (stream.Load(path)) {
            for (int i = 0; i < 8 && stream.Update(); ++i) {
            }
        }
    } else {
        Audio::Buffer buffer;
        buffer.Load(path);
    }
    return 0;
}
