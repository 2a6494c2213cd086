#pragma once
// Headroom of the mix: the loudest each playing sound can still get at the
// listener, added up, stays under a ceiling below full scale. A sound that
// would push the sum over it starts quieter, by just as much as it must.
// The sum is a worst case (every peak at once), which is what sounds started
// together reach: a volley of explosions, a cue over the music.
#include <AL/al.h>

#include <cstddef>
#include <vector>

namespace Audio {

// The loudest a sound gets from a point of its play on, from 0 to 1: the
// peak of each short block of its samples, kept as the loudest of that block
// and every later one.
class LoudnessEnvelope {
public:
    static constexpr float kBlockSeconds = 0.01f;

    // Nothing known: every point may reach full scale.
    LoudnessEnvelope() = default;
    // `samples` from -1 to 1, channels interleaved; `rate` in frames per second.
    LoudnessEnvelope(const std::vector<float>& samples, int channels, float rate);
    // From sample data in an OpenAL format (8- or 16-bit, mono or stereo);
    // other formats stay unknown.
    static LoudnessEnvelope FromPcm(ALenum format, const void* data, std::size_t bytes,
                                    float rate);

    // 1 when unknown; 0 past the end.
    float LoudestFrom(float seconds) const;
    bool IsKnown() const { return known; }

private:
    bool known = false;
    float blocksPerSecond = 0.0f;
    std::vector<float> ceilings;
};

// The share of a positional sound's level that reaches a listener
// `distance` away, as OpenAL's default model (inverse distance, clamped,
// reference distance 1) gives it with this rolloff.
float DistanceGain(float distance, float rolloff);

// The scale, from 0 to 1, for a sound whose loudest is `level` to start
// with when `used` of the `ceiling` is taken by the sounds playing.
float FitUnderCeiling(float ceiling, float used, float level);

}  // namespace Audio
