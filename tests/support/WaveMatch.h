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
#include <limits>
#include <string>
#include <vector>

namespace TestSupport {

// 16-bit PCM read from a wave file, its channels mixed down, from -1 to 1:
// the whole of it, or only the span from a byte of the file on (a recording
// that has grown long is not read from its start).
struct MonoPcm {
    int rate = 0;
    std::size_t dataStart = 0;  // byte of the file where the samples begin
    std::size_t firstByte = 0;  // byte of the file of the first sample read
    std::vector<float> samples;

    static MonoPcm Read(const std::string& path, std::size_t fromByte = 0,
                        std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
        MonoPcm pcm;
        std::ifstream in(path, std::ios::binary);
        int channels = 0;
        char chunk[8];
        in.seekg(12);  // "RIFF", size, "WAVE"
        while (in.read(chunk, 8)) {
            uint32_t size;
            std::memcpy(&size, &chunk[4], 4);
            if (std::memcmp(chunk, "data", 4) == 0) {
                pcm.dataStart = static_cast<std::size_t>(in.tellg());
                break;
            }
            char format[16];
            if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && in.read(format, 16)) {
                uint16_t count;
                uint32_t rate;
                std::memcpy(&count, &format[2], 2);
                std::memcpy(&rate, &format[4], 4);
                channels = count;
                pcm.rate = static_cast<int>(rate);
                size -= 16;
            }
            in.seekg(size + (size & 1), std::ios::cur);
        }
        if (pcm.dataStart == 0 || channels == 0) return pcm;
        const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
        pcm.firstByte = pcm.dataStart +
                        (std::max(fromByte, pcm.dataStart) - pcm.dataStart) / frameBytes * frameBytes;
        in.clear();
        in.seekg(0, std::ios::end);
        const auto end = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
        const std::size_t length =
            std::min(maxBytes, end > pcm.firstByte ? end - pcm.firstByte : 0) / frameBytes *
            frameBytes;
        std::vector<char> bytes(length);
        in.seekg(static_cast<std::streamoff>(pcm.firstByte));
        in.read(bytes.data(), static_cast<std::streamsize>(length));
        pcm.samples.resize(static_cast<std::size_t>(in.gcount()) / frameBytes);
        for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                int16_t value;
                std::memcpy(&value, &bytes[i * frameBytes + 2 * c], 2);
                sum += static_cast<float>(value) / 32768.0f;
            }
            pcm.samples[i] = sum / static_cast<float>(channels);
        }
        return pcm;
    }

    // The sample read of a byte of the file (0 before the first).
    std::size_t SampleAt(std::size_t byte, std::size_t frameBytes = 4) const {
        return byte > firstByte ? (byte - firstByte) / frameBytes : 0;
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
