#pragma once
// A WAV sound loaded whole into one OpenAL buffer, shared by every emitter
// that plays it.
#include <cstddef>
#include <vector>

#include "Audio/Headroom.h"
#include "Audio/IBuffer.h"

namespace Audio {

class Buffer : public IBuffer {
public:
    Buffer() = default;
    ~Buffer() override;
    bool Load(const std::string& filename) override;
    void Release() override;
    bool IsStreaming() const override { return false; }
    ALuint GetALBuffer() const override { return name; }
    bool IsValid() const override { return name != 0; }
    bool Attach(Emitter* emitter) override;
    bool Detach(Emitter* emitter) override;
    float LoudestFrom(float seconds) const override { return envelope.LoudestFrom(seconds); }

    // True for a RIFF WAVE file whose chunks (each padded to an even length)
    // up to the sample data are all there; other file images and truncated
    // files are refused.
    static bool IsCompleteWav(const std::vector<char>& bytes);

    // Sample rates a WAV file may give (Hz).
    static constexpr float kMinFrequency = 1.0f;
    static constexpr float kMaxFrequency = 768000.0f;

private:
    bool LoadWav(const std::string& filename);

    ALuint name = 0;
    LoudnessEnvelope envelope;
};

}  // namespace Audio
