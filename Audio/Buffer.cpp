#include "Audio/Buffer.h"

#include <AL/alut.h>

#include <cstdlib>
#include <cstring>

#include "Audio/Emitter.h"
#include "resourceman/ResourceCache.h"

namespace Audio {

namespace {

uint32_t ReadLe32(const std::vector<char>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

Buffer::~Buffer() {
    if (IsValid()) alDeleteBuffers(1, &name);
}

bool Buffer::IsCompleteWav(const std::vector<char>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint64_t length = ReadLe32(bytes, at + 4);
        const bool isFormat = std::memcmp(bytes.data() + at, "fmt ", 4) == 0;
        const bool isData = std::memcmp(bytes.data() + at, "data", 4) == 0;
        at += 8;
        if (at + length > bytes.size()) return false;
        if (isFormat) {
            if (length < 16) return false;
            haveFormat = true;
        }
        if (isData) return haveFormat;
        // A chunk of odd length is followed by a pad byte, which ALUT skips
        // too: without it the next chunk header would reach past the bytes.
        at += length + (length & 1);
    }
    return false;
}

bool Buffer::Load(const std::string& filename) {
    if (filename.empty()) return false;
    alGetError();
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        name = 0;
        return false;
    }
    if (!LoadWav(filename)) {
        Release();
        return false;
    }
    return alIsBuffer(name) == AL_TRUE;
}

bool Buffer::LoadWav(const std::string& filename) {
    // WAV data comes through the shared file cache; the reference keeps the
    // bytes alive while they decode, even if the cache evicts them.
    const Utility::ResourceCache::Data file = Utility::ResourceCache::Instance().Get(filename);
    if (!file || !IsCompleteWav(*file)) return false;
    const std::vector<char>& bytes = *file;
    // ALUT's bounded loader: it is told the length, so a damaged file cannot
    // make it read past the bytes.
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat frequency = 0.0f;
    void* data = alutLoadMemoryFromFileImage(bytes.data(), static_cast<ALsizei>(bytes.size()),
                                             &format, &size, &frequency);
    if (data == nullptr) return false;
    // The rate comes from the file's header: refuse what no device plays.
    if (!(frequency >= kMinFrequency && frequency <= kMaxFrequency)) {
        std::free(data);
        return false;
    }
    envelope = LoudnessEnvelope::FromPcm(format, data, static_cast<std::size_t>(size), frequency);
    alGetError();
    alBufferData(name, format, data, size, static_cast<ALsizei>(frequency));
    std::free(data);
    return alGetError() == AL_NO_ERROR;
}

void Buffer::Release() {
    if (!IsValid()) return;
    alDeleteBuffers(1, &name);
    name = 0;
}

bool Buffer::Attach(Emitter* emitter) {
    if (!IsValid() || emitter == nullptr) return false;
    if (emitter->GetALBuffer() != 0) return false;
    alGetError();
    alSourcei(emitter->GetSource(), AL_BUFFER, static_cast<ALint>(name));
    if (alGetError() != AL_NO_ERROR) return false;
    ++attached;
    return true;
}

bool Buffer::Detach(Emitter* emitter) {
    if (emitter == nullptr || emitter->GetALBuffer() != name || name == 0) return false;
    if (emitter->HasSource()) alSourcei(emitter->GetSource(), AL_BUFFER, 0);
    if (attached > 0) --attached;
    return true;
}

}  // namespace Audio
