#pragma once
// What the game played, as OpenAL soft's wave writer recorded it: Start
// points the library at a wave file in a temp folder of this process (through
// an ALSOFT_CONF file and ALSOFT_DRIVERS=wave), so it must run before the
// process first opens an audio device. Every device opened afterwards
// rewrites the same file, in real time, while it is open.
//
// An executable that records should record in every test: the library reads
// its configuration once per process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class WaveRecording {
public:
    // The wave file of this process; the folder and configuration are made
    // on the first call.
    static const std::string& Start() {
        static const std::string path = Configure();
        return path;
    }

    // Bytes of the file so far: where a later Peak begins.
    static std::size_t Mark() {
        std::ifstream in(Start(), std::ios::binary | std::ios::ate);
        return in ? static_cast<std::size_t>(in.tellg()) : 0;
    }

    // The loudest sample written after the mark, from 0 (silence) to 1.
    static float PeakSince(std::size_t mark) {
        int peak = 0;
        for (const int16_t sample : SamplesSince(mark)) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return static_cast<float>(peak) / 32768.0f;
    }

    // Samples written after the mark at or above `share` of full scale, in
    // either channel: what a mix without headroom reaches, even where the
    // library's limiter holds it just under the top.
    static int SamplesAtOrAboveSince(std::size_t mark, float share) {
        const int limit = static_cast<int>(std::lround(share * 32768.0f));
        int count = 0;
        for (const int16_t sample : SamplesSince(mark)) {
            if (std::abs(static_cast<int>(sample)) >= limit) ++count;
        }
        return count;
    }

    // Runs of at least `length` samples in a row of one channel that sit at
    // full scale, written after the mark: clipping, where the mix was cut off
    // rather than reaching the top for a single sample.
    static int ClippedRunsSince(std::size_t mark, int length = 3) {
        const std::vector<int16_t> samples = SamplesSince(mark);
        int runs = 0;
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            int run = 0;
            for (std::size_t i = channel; i < samples.size(); i += kChannels) {
                run = std::abs(static_cast<int>(samples[i])) >= kFullScale ? run + 1 : 0;
                if (run == length) ++runs;
            }
        }
        return runs;
    }

    // The writer mixes in real time: sounds reach the file only as the clock
    // passes. Runs `frame` until `ms` of real time have gone by.
    template <class Frame>
    static void RunFor(int ms, Frame frame) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    static constexpr std::size_t kChannels = 2;
    // Within 0.01 dB of full scale: the library's limiter holds a mix that
    // would go over there, flat-topped.
    static constexpr int kFullScale = 32700;

    // The samples written after the mark, both channels interleaved, from
    // the first whole frame.
    static std::vector<int16_t> SamplesSince(std::size_t mark) {
        std::ifstream in(Start(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        std::vector<int16_t> samples;
        const std::size_t data = DataStart(bytes);
        if (data == 0) return samples;
        const std::size_t frame = 2 * kChannels;
        std::size_t from = std::max(mark, data);
        from = data + (from - data) / frame * frame;
        samples.resize((bytes.size() - std::min(from, bytes.size())) / frame * kChannels);
        if (!samples.empty()) std::memcpy(samples.data(), &bytes[from], samples.size() * 2);
        return samples;
    }

    static std::string Configure() {
        const std::string folder =
            ::testing::TempDir() + "vumba-wave-" + std::to_string(getpid()) + "/";
        mkdir(folder.c_str(), 0700);
        const std::string wave = folder + "recording.wav";
        const std::string conf = folder + "alsoft.conf";
        // 16-bit samples keep the reading simple.
        std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = int16\n"
                            << "channels = stereo\n[wave]\nfile = " << wave << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return wave;
    }

    // Where the samples begin: after the "data" chunk's header; 0 when the
    // file has none yet.
    static std::size_t DataStart(const std::vector<char>& bytes) {
        std::size_t at = 12;  // "RIFF", size, "WAVE"
        while (at + 8 <= bytes.size()) {
            uint32_t size;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], "data", 4) == 0) return at + 8;
            at += 8 + size;
        }
        return 0;
    }
};

}  // namespace TestSupport
