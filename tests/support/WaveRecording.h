#pragma once
// What the game played, as OpenAL soft's wave writer recorded it: Start
// points the library at a wave file in a temp folder of this process (through
// an ALSOFT_CONF file and ALSOFT_DRIVERS=wave), so it must run before the
// process first opens an audio device. Every device opened afterwards
// rewrites the same file while it is open.
//
// The writer mixes on a thread of its own at the pace of the wall clock and
// writes each block as it is mixed: on a busy machine the file lags the game
// by however long the thread waited. What a test judges is a span of samples
// after a mark, so it waits until the file holds that span (RunUntilWritten),
// never for a span of wall time. A sound set playing is mixed from the next
// block on, so a mark taken as it starts (tests/support/SoundStarts.h) lies
// just before its first sample, however many frames pass before the test
// listens; a mark taken earlier may lie any number of frames before it.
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
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class WaveRecording {
public:
    // How long a test waits for the writer to catch up: far beyond what it
    // lags on a machine whose every core is busy.
    static constexpr std::chrono::seconds kPatience{60};

    // The wave file of this process; the folder and configuration are made
    // on the first call.
    static const std::string& Start() {
        static const std::string path = Configure();
        return path;
    }

    // Bytes of the file so far: where a later span begins. The writer has
    // mixed at least this far, so a sound started after the mark was taken
    // is written after it.
    static std::size_t Mark() {
        struct stat info {};
        return stat(Start().c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    }

    // Bytes that `ms` of sound take in the file; 0 while it has no header.
    static std::size_t BytesFor(int ms) {
        return static_cast<std::size_t>(ReadRate()) * kFrameBytes * static_cast<std::size_t>(ms) /
               1000;
    }

    // Runs `frame` (with a short rest between calls) until `done` holds;
    // false when the patience ran out first.
    template <class Condition, class Frame>
    static bool RunUntil(Condition done, Frame frame, std::chrono::seconds patience = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Runs `frame` until the file holds `ms` of sound after the mark; false
    // when the patience ran out first.
    template <class Frame>
    static bool RunUntilWritten(std::size_t mark, int ms, Frame frame,
                                std::chrono::seconds patience = kPatience) {
        return RunUntil(
            [&] {
                const std::size_t span = BytesFor(ms);
                return span > 0 && Mark() >= std::max(mark, HeaderBytes()) + span;
            },
            frame, patience);
    }

    // The loudest sample of the `ms` after the mark (to the end of the file
    // when negative), from 0 (silence) to 1.
    static float PeakSince(std::size_t mark, int ms = -1) {
        int peak = 0;
        for (const int16_t sample : SamplesSince(mark, ms)) {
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
        for (const int16_t sample : SamplesSince(mark, -1)) {
            if (std::abs(static_cast<int>(sample)) >= limit) ++count;
        }
        return count;
    }

    // Runs of at least `length` samples in a row of one channel that sit at
    // full scale, written after the mark: clipping, where the mix was cut off
    // rather than reaching the top for a single sample.
    static int ClippedRunsSince(std::size_t mark, int length = 3) {
        const std::vector<int16_t> samples = SamplesSince(mark, -1);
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

private:
    static constexpr std::size_t kChannels = 2;
    static constexpr std::size_t kFrameBytes = 2 * kChannels;
    // Within 0.01 dB of full scale: the library's limiter holds a mix that
    // would go over there, flat-topped.
    static constexpr int kFullScale = 32700;

    static std::vector<char> ReadBytes(std::size_t limit) {
        std::ifstream in(Start(), std::ios::binary);
        std::vector<char> bytes(limit);
        in.read(bytes.data(), static_cast<std::streamsize>(limit));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }

    // The samples of the `ms` after the mark (to the end when negative), both
    // channels interleaved, from the first whole frame. Only that span is
    // read: the recording grows for as long as the test runs.
    static std::vector<int16_t> SamplesSince(std::size_t mark, int ms) {
        const std::vector<char> header = ReadBytes(256);
        const std::size_t data = DataStart(header);
        std::vector<int16_t> samples;
        if (data == 0) return samples;
        std::size_t from = std::max(mark, data);
        from = data + (from - data) / kFrameBytes * kFrameBytes;
        std::ifstream in(Start(), std::ios::binary | std::ios::ate);
        std::size_t to = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
        if (ms >= 0) to = std::min(to, from + Rate(header) * kFrameBytes * ms / 1000);
        if (to <= from) return samples;
        samples.resize((to - from) / kFrameBytes * kChannels);
        in.seekg(static_cast<std::streamoff>(from));
        in.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
        samples.resize(static_cast<std::size_t>(in.gcount()) / kFrameBytes * kChannels);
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

    // The header fits in the first few dozen bytes.
    static std::size_t ReadRate() { return Rate(ReadBytes(256)); }
    static std::size_t HeaderBytes() { return DataStart(ReadBytes(256)); }

    // Frames per second of the "fmt " chunk; 0 when the file has none yet.
    static std::size_t Rate(const std::vector<char>& bytes) {
        std::size_t at = 12;  // "RIFF", size, "WAVE"
        while (at + 16 <= bytes.size()) {
            uint32_t size;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
                uint32_t rate;
                std::memcpy(&rate, &bytes[at + 12], 4);
                return rate;
            }
            at += 8 + size;
        }
        return 0;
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
