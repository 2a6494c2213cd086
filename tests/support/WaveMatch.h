#pragma once
// Whether a known sound is in a recording of the mix: how closely the
// sound's own samples match the recording somewhere in a span, by their
// normalised cross-correlation (1 for the sound alone at any level, near 0
// where it is not), so that a line is told apart from whatever plays with
// it and from when it started.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

// 16-bit PCM read from a wave file, its channels mixed down, from -1 to 1.
struct MonoPcm {
    int rate = 0;
    std::size_t dataStart = 0;  // byte of the file where the samples begin
    std::vector<float> samples;

    static MonoPcm Read(const std::string& path) {
        MonoPcm pcm;
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        int channels = 0;
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            uint32_t size;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 16 <= bytes.size()) {
                uint16_t count;
                uint32_t rate;
                std::memcpy(&count, &bytes[at + 10], 2);
                std::memcpy(&rate, &bytes[at + 12], 4);
                channels = count;
                pcm.rate = static_cast<int>(rate);
            } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
                pcm.dataStart = at + 8;
                break;
            }
            at += 8 + size + (size & 1);
        }
        if (pcm.dataStart == 0 || channels == 0) return pcm;
        const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
        pcm.samples.resize((bytes.size() - pcm.dataStart) / frameBytes);
        for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                int16_t value;
                std::memcpy(&value, &bytes[pcm.dataStart + i * frameBytes + 2 * c], 2);
                sum += static_cast<float>(value) / 32768.0f;
            }
            pcm.samples[i] = sum / static_cast<float>(channels);
        }
        return pcm;
    }

    // The sample of a byte of the file (0 before the samples).
    std::size_t SampleAt(std::size_t byte, std::size_t frameBytes = 4) const {
        return byte > dataStart ? (byte - dataStart) / frameBytes : 0;
    }
};

namespace WaveMatchDetail {

// The samples from `from` on, each the mean of `step` samples (`step` need
// not be whole): the signal at a lower rate, without what lies above it.
inline std::vector<float> Averaged(const std::vector<float>& samples, double from, double step,
                                   std::size_t count) {
    std::vector<float> out(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const auto first = static_cast<std::size_t>(from + static_cast<double>(i) * step);
        const auto last = static_cast<std::size_t>(from + static_cast<double>(i + 1) * step);
        if (last > samples.size() || last <= first) break;
        float sum = 0.0f;
        for (std::size_t k = first; k < last; ++k) sum += samples[k];
        out[i] = sum / static_cast<float>(last - first);
    }
    return out;
}

}  // namespace WaveMatchDetail

// Where a sound matches a recording best: `score` is the normalised
// cross-correlation there, `level` the gain at which the sound's samples
// stand in the recording there (the least-squares fit), `at` the sample of
// the recording where it starts.
struct SoundMatch {
    float score = 0.0f;
    float level = 0.0f;
    std::size_t at = 0;
};

// How closely `sound` matches the recording where it starts at best within
// `searchSeconds` from sample `from` of the recording: each placing scores
// the normalised cross-correlation of the two, both taken down to
// `matchRate` (speech and effects lie mostly below its half).
inline SoundMatch BestMatch(const MonoPcm& recording, std::size_t from, const MonoPcm& sound,
                            float searchSeconds, double matchRate = 5512.5) {
    SoundMatch best;
    if (sound.samples.empty() || recording.rate == 0 || sound.rate == 0) return best;
    const double soundStep = sound.rate / matchRate, heardStep = recording.rate / matchRate;
    const auto length =
        static_cast<std::size_t>(static_cast<double>(sound.samples.size()) / soundStep);
    const std::vector<float> wanted =
        WaveMatchDetail::Averaged(sound.samples, 0.0, soundStep, length);
    const std::size_t span = length + static_cast<std::size_t>(searchSeconds * matchRate);
    const std::vector<float> heard =
        WaveMatchDetail::Averaged(recording.samples, static_cast<double>(from), heardStep, span);
    double wantedEnergy = 0.0, windowEnergy = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        wantedEnergy += double(wanted[i]) * wanted[i];
        windowEnergy += double(heard[i]) * heard[i];
    }
    for (std::size_t lag = 0; lag + length <= span; ++lag) {
        if (lag > 0) {
            const double gone = heard[lag - 1], come = heard[lag + length - 1];
            windowEnergy = std::max(0.0, windowEnergy + come * come - gone * gone);
        }
        if (windowEnergy <= 1e-9 || wantedEnergy <= 1e-9) continue;
        double dot = 0.0;
        for (std::size_t i = 0; i < length; ++i) dot += double(heard[lag + i]) * wanted[i];
        const double score = dot / std::sqrt(wantedEnergy * windowEnergy);
        if (score > best.score) {
            best.score = static_cast<float>(score);
            best.level = static_cast<float>(dot / wantedEnergy);
            best.at = from + static_cast<std::size_t>(static_cast<double>(lag) * heardStep);
        }
    }
    return best;
}

}  // namespace TestSupport
