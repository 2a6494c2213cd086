// Ogg Vorbis streams: formats, the in-memory file, one emitter at a time,
// and the end of a stream with and without looping.
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "Audio/StreamingBuffer.h"
#include "AudioTestSetup.h"

namespace AudioTest {
namespace {

struct FormatCase {
    int channels;
    long rate;
    bool supported;
    size_t chunk;
};

class StreamFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(StreamFormat, QuarterSecondChunksOfWholeFrames) {
    ALenum format = 0;
    size_t chunk = 0;
    Audio::StreamingBuffer::ChooseFormat(GetParam().channels, GetParam().rate, format, chunk);
    EXPECT_EQ(chunk, GetParam().chunk);
    if (GetParam().channels <= 2) {
        EXPECT_EQ(format != 0, GetParam().supported);
    }
    if (!GetParam().supported) {
        EXPECT_EQ(format, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StreamFormat,
    ::testing::Values(FormatCase{1, 22050, true, 11024}, FormatCase{1, 44100, true, 22050},
                      FormatCase{2, 22050, true, 22048}, FormatCase{2, 44100, true, 44100},
                      FormatCase{4, 22050, true, 44096}, FormatCase{6, 22050, true, 66144},
                      FormatCase{3, 22050, false, 0}, FormatCase{8, 48000, false, 0}));

struct SeekCase {
    ogg_int64_t offset;
    int whence;
    int result;
    uint32_t position;  // after the seek, from position 4 of 10 bytes
};

class MemorySeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(MemorySeek, StaysWithinTheBytes) {
    Audio::MemorySource source;
    source.bytes.assign(10, 'a');
    source.position = 4;
    EXPECT_EQ(Audio::MemorySource::Seek(&source, GetParam().offset, GetParam().whence),
              GetParam().result);
    EXPECT_EQ(source.position, GetParam().position);
    EXPECT_EQ(Audio::MemorySource::Tell(&source), static_cast<long>(GetParam().position));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MemorySeek,
    ::testing::Values(SeekCase{0, SEEK_END, 0, 10}, SeekCase{1, SEEK_END, -1, 4},
                      SeekCase{-10, SEEK_END, 0, 0}, SeekCase{-11, SEEK_END, -1, 4},
                      SeekCase{3, SEEK_CUR, 0, 7}, SeekCase{-5, SEEK_CUR, -1, 4},
                      SeekCase{10, SEEK_SET, 0, 10}, SeekCase{11, SEEK_SET, -1, 4},
                      SeekCase{-1, SEEK_SET, -1, 4}));

TEST(MemoryRead, CopiesNoMoreThanIsLeft) {
    Audio::MemorySource source;
    source.bytes = {'a', 'b', 'c', 'd', 'e'};
    source.position = 3;
    char out[8] = {};
    EXPECT_EQ(Audio::MemorySource::Read(out, 2, 4, &source), 2u);
    EXPECT_EQ(std::string(out, 2), "de");
    EXPECT_EQ(Audio::MemorySource::Read(out, 1, 4, &source), 0u);
}

TEST_F(AudioSetup, AStreamLoadsItsLayoutAndPlaysOnOneEmitterAtATime) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> first = audio->GetEmitter("Ogg");
    ASSERT_NE(first, nullptr);
    auto* stream = dynamic_cast<Audio::StreamingBuffer*>(first->GetBuffer());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetFormat(), AL_FORMAT_MONO16);
    EXPECT_EQ(stream->GetChunkSize(), 11024u);
    EXPECT_FLOAT_EQ(first->GetGain(), 0.7f);
    ALint queued = 0;
    alGetSourcei(first->GetSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 4);
    first->Play();

    std::shared_ptr<Audio::Emitter> second = audio->GetEmitter("Ogg");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBuffer(), stream);
    EXPECT_EQ(stream->GetAttachedEmitter(), second.get());
    EXPECT_EQ(first->GetBuffer(), nullptr);
    EXPECT_NE(first->GetState(), AL_PLAYING);
    EXPECT_EQ(stream->GetAttachedCount(), 1u);

    audio->UpdateEmitters();  // the first is done, the second waits to play
    EXPECT_EQ(audio->GetPool().GetActive().size(), 1u);
    EXPECT_EQ(stream->GetAttachedCount(), 1u);
    EXPECT_TRUE(audio->UpdateStreams());
}

TEST_F(AudioSetup, AStreamThatLostItsSourceIsLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(Start(1));
    std::shared_ptr<Audio::Emitter> music = audio->GetEmitter("Ogg");
    ASSERT_NE(music, nullptr);
    std::shared_ptr<Audio::Emitter> thief = audio->GetEmitter("Ogg");  // same type steals
    ASSERT_NE(thief, nullptr);
    std::shared_ptr<Audio::Emitter> wav = audio->GetEmitter("Ui");
    ASSERT_EQ(wav, nullptr);  // "music" outranks "ui"
    thief->StopAndDrop();
    EXPECT_FALSE(audio->UpdateStreams());
    audio->UpdateEmitters();
    EXPECT_TRUE(audio->GetPool().GetActive().empty());
}

// The stream file lasts 20 s: 81 chunks of a quarter second, the last a
// short one.
constexpr int kStreamChunks = 81;

struct Played {
    bool over = false;  // Update reported the stream over
    int chunks = 0;     // buffers the source played, give or take one a pass
};

// Plays a stream at 16 times its speed, fed as each frame would, until Update
// reports it over or the source has played `chunks` buffers. The device
// plays at the pace of the wall clock, whatever the machine's load: the
// minute of patience is for a machine that barely runs it.
Played PlayFast(Audio::AudioMan& audio, Audio::Emitter& emitter, int chunks) {
    alSourcef(emitter.GetSource(), AL_PITCH, 16.0f);
    emitter.Play();
    Played played;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (played.chunks < chunks && std::chrono::steady_clock::now() < deadline) {
        ALint processed = 0;
        alGetSourcei(emitter.GetSource(), AL_BUFFERS_PROCESSED, &processed);
        // At the end of a pass Update takes one played buffer at a time, so
        // the last few are counted more than once.
        played.chunks += processed;
        if (!audio.UpdateStreams()) {
            played.over = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return played;
}

TEST_F(AudioSetup, AStreamEndsOnceItsQueueHasPlayedUnlessItLoops) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> once = audio->GetEmitter("Ogg");
    ASSERT_NE(once, nullptr);
    ASSERT_TRUE(PlayFast(*audio, *once, std::numeric_limits<int>::max()).over)
        << "the stream did not end within a minute";
    ALint queued = -1;
    alGetSourcei(once->GetSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(once->GetState(), AL_STOPPED);
    audio->UpdateEmitters();
    EXPECT_TRUE(audio->GetPool().GetActive().empty());

    std::shared_ptr<Audio::Emitter> looping = audio->GetEmitter("LoopOgg");
    ASSERT_NE(looping, nullptr);
    // Twice through, and then some for the chunks counted twice at each end.
    const Played played = PlayFast(*audio, *looping, 2 * kStreamChunks + 8);
    EXPECT_FALSE(played.over) << "the loop ended after " << played.chunks << " chunks";
    EXPECT_GE(played.chunks, 2 * kStreamChunks + 8)
        << "the loop did not come round within a minute";
    EXPECT_TRUE(audio->UpdateStreams());
}

}  // namespace
}  // namespace AudioTest
