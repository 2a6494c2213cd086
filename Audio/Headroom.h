#pragma once
// Headroom of the mix: the loudest each playing sound can still get at the
// listener, added up, stays under a ceiling below full scale. The sum is a
// worst case (every peak at once), which is what sounds started together
// reach: a volley of explosions, a cue over the music. A sound that would
// push the sum over the ceiling still plays: it and the sounds playing are
// turned down to make room, none of them below kQuietestShare of its own
// level.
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

// The least share of its own level that a sound is turned down to when room
// is made for others (-12 dB): quieter, but still plainly heard.
constexpr float kQuietestShare = 0.25f;

// One sound as the mix counts it: `full` is the loudest it can still get at
// its own gain, `now` what is left of that after it was turned down.
struct MixLevel {
    float full = 0.0f;
    float now = 0.0f;
};

// Turns the sounds down until their levels add up to no more than `budget`:
// the loudest for their own level first, so that each keeps at most the same
// share of its full level, none louder than it was nor below `quietest` of
// its full level. Returns the sum reached, above the budget only when every
// sound is as quiet as it may get.
float TurnDownToFit(const std::vector<MixLevel*>& sounds, float budget, float quietest);

}  // namespace Audio
