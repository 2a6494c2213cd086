/*
 * The envelope turns PCM into one peak per block and then into running maxima from the end, so
 * LoudestFrom is a single lookup. TurnDownToFit bisects on one shared share of full level that all
 * sounds are capped at.
 */
#include "Audio/Headroom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Audio {

LoudnessEnvelope::LoudnessEnvelope(const std::vector<float>& samples, int channels, float rate)
    : known(channels > 0 && rate > 0.0f), blocksPerSecond(1.0f / kBlockSeconds) {
    if (!known) return;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t blockFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate * kBlockSeconds)));
    blocksPerSecond = rate / static_cast<float>(blockFrames);
    // This is a ceiling division: 1000 frames at 441 frames per block gives 3 blocks.
    ceilings.assign((frames + blockFrames - 1) / blockFrames, 0.0f);
    // Only whole frames are read, so a trailing partial frame is ignored. A sample's block is its
    // frame index divided by blockFrames.
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
        float& block = ceilings[i / static_cast<std::size_t>(channels) / blockFrames];
        block = std::max(block, std::min(1.0f, std::fabs(samples[i])));
    }
    // Each block takes the maximum of itself and every later block, for example [0.2, 0.9, 0.5]
    // becomes [0.9, 0.9, 0.5].
    for (std::size_t i = ceilings.size(); i-- > 1;) {
        ceilings[i - 1] = std::max(ceilings[i - 1], ceilings[i]);
    }
}

LoudnessEnvelope LoudnessEnvelope::FromPcm(ALenum format, const void* data, std::size_t bytes,
                                           float rate) {
    int channels = 0;
    bool wide = false;
    switch (format) {
        case AL_FORMAT_MONO8: channels = 1; break;
        case AL_FORMAT_STEREO8: channels = 2; break;
        case AL_FORMAT_MONO16: channels = 1; wide = true; break;
        case AL_FORMAT_STEREO16: channels = 2; wide = true; break;
        // Other formats return an unknown envelope, which reads as full scale everywhere.
        default: return LoudnessEnvelope();
    }
    if (data == nullptr) return LoudnessEnvelope();
    std::vector<float> samples;
    const auto* raw = static_cast<const unsigned char*>(data);
    if (wide) {
        // An odd last byte is dropped. memcpy reads each 16-bit value without an aligned load, in
        // host byte order.
        samples.resize(bytes / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            int16_t value;
            std::memcpy(&value, raw + 2 * i, 2);
            samples[i] = static_cast<float>(value) / 32768.0f;
        }
    } else {
        samples.resize(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            samples[i] = (static_cast<float>(raw[i]) - 128.0f) / 128.0f;
    }
    return LoudnessEnvelope(samples, channels, rate);
}

float LoudnessEnvelope::LoudestFrom(float seconds) const {
    if (!known) return 1.0f;
    // Negative times count as 0. At 100 blocks per second, 0.025 s falls in block 2.
    const float block = std::floor(std::max(0.0f, seconds) * blocksPerSecond);
    // Past the last block the sound is silent; an empty sound reads 0 at any time.
    if (block >= static_cast<float>(ceilings.size())) return 0.0f;
    return ceilings[static_cast<std::size_t>(block)];
}

float DistanceGain(float distance, float rolloff) {
    // At distance 3 with rolloff 1, the gain is 1 / (1 + 2) = 0.333. Within distance 1 it is 1,
    // and a negative rolloff counts as 0.
    const float beyond = std::max(0.0f, distance - 1.0f);
    return 1.0f / (1.0f + std::max(0.0f, rolloff) * beyond);
}

namespace {

// What the sounds add up to when none keeps more than `share` of its full level.
float SumAtShare(const std::vector<MixLevel*>& sounds, float share, float quietest) {
    float sum = 0.0f;
    for (const MixLevel* sound : sounds) {
        // A sound is capped at the share of its full level but is never raised above its current
        // level.
        sum += std::min(sound->now, std::max(share, quietest) * sound->full);
    }
    return sum;
}

}  // namespace

float TurnDownToFit(const std::vector<MixLevel*>& sounds, float budget, float quietest) {
    float sum = 0.0f;
    for (const MixLevel* sound : sounds) sum += sound->now;
    // A sum over the budget by rounding alone leaves the sounds as they are.
    if (sum <= budget + 1e-6f * std::fabs(budget)) return sum;
    // The sum grows with the share kept; the largest share that fits is found
    // by halving, from below, so that the sum never passes the budget.
    float low = quietest, high = 1.0f;
    // If even the quietest share overshoots, the search is skipped and every sound is set to the
    // quietest share.
    if (SumAtShare(sounds, low, quietest) <= budget) {
        // 32 halvings keep low on a share whose sum fits. For two sounds at full 1 with budget 1
        // and quietest 0.25, low converges to 0.5, giving each sound 0.5 and a sum of about 1.
        for (int step = 0; step < 32; ++step) {
            const float middle = 0.5f * (low + high);
            (SumAtShare(sounds, middle, quietest) <= budget ? low : high) = middle;
        }
    }
    sum = 0.0f;
    for (MixLevel* sound : sounds) {
        sound->now = std::min(sound->now, std::max(low, quietest) * sound->full);
        sum += sound->now;
    }
    return sum;
}

}  // namespace Audio
