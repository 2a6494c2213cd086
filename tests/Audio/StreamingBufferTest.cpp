// Ogg Vorbis streams: formats, the in-memory file, one emitter at a time,
// and the end of a stream with and without looping.
#include <chrono>
#include <cstdio>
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

// Plays a stream fast and returns once Update reports it over, or after
// the deadline; the stream file lasts three seconds.
bool PlayUntilOver(Audio::AudioMan& audio, Audio::Emitter& emitter, std::chrono::seconds deadline) {
    alSourcef(emitter.GetSource(), AL_PITCH, 8.0f);
    emitter.Play();
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (!audio.UpdateStreams()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(AudioSetup, AStreamEndsOnceItsQueueHasPlayedUnlessItLoops) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> once = audio->GetEmitter("Ogg");
    ASSERT_NE(once, nullptr);
    ASSERT_TRUE(PlayUntilOver(*audio, *once, std::chrono::seconds(20)));
    ALint queued = -1;
    alGetSourcei(once->GetSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(once->GetState(), AL_STOPPED);
    audio->UpdateEmitters();
    EXPECT_TRUE(audio->GetPool().GetActive().empty());

    std::shared_ptr<Audio::Emitter> looping = audio->GetEmitter("LoopOgg");
    ASSERT_NE(looping, nullptr);
    // Twice as long as the stream took above keeps a loop going throughout.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlayUntilOver(*audio, *looping, std::chrono::seconds(2)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(audio->UpdateStreams());
}

}  // namespace
}  // namespace AudioTest
