#pragma once
// The sound data behind emitters: a WAV sound in one OpenAL buffer, or an
// Ogg Vorbis stream decoded into a queue of buffers.
#include <AL/al.h>

#include <cstdint>
#include <string>

namespace Audio {

class Emitter;

class IBuffer {
public:
    IBuffer() = default;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;
    virtual ~IBuffer() = default;
    virtual bool Load(const std::string& filename) = 0;
    virtual void Release() = 0;
    virtual bool IsStreaming() const = 0;
    virtual ALuint GetALBuffer() const = 0;
    virtual bool IsValid() const = 0;
    virtual bool Attach(Emitter* emitter) = 0;
    virtual bool Detach(Emitter* emitter) = 0;
    // Per-frame upkeep; only streams have any.
    virtual bool Update() { return false; }
    // The loudest the sound gets from `seconds` into it on, from 0 to 1;
    // full scale where the data is not known ahead.
    virtual float LoudestFrom(float seconds) const {
        (void)seconds;
        return 1.0f;
    }

    uint32_t GetAttachedCount() const { return attached; }

protected:
    uint32_t attached = 0;
};

}  // namespace Audio
