// WAV buffers and the resource table that loads and caches them.
#include <cstring>
#include <vector>

#include "Audio/Buffer.h"
#include "Audio/FileBytes.h"
#include "AudioTestSetup.h"

namespace AudioTest {
namespace {

std::vector<char> HitWav() {
    std::vector<char> bytes;
    EXPECT_TRUE(Audio::ReadFileBytes("Sounds/hit_slow.wav", bytes));
    return bytes;
}

struct WavCase {
    const char* what;
    size_t keep;  // bytes kept of the real file; 0 keeps all
    bool complete;
};

class WavCheck : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavCheck, OnlyWholeRiffWaveFilesPass) {
    std::vector<char> bytes = HitWav();
    if (GetParam().keep != 0) bytes.resize(GetParam().keep);
    EXPECT_EQ(Audio::Buffer::IsCompleteWav(bytes), GetParam().complete) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Files, WavCheck,
                         ::testing::Values(WavCase{"whole file", 0, true},
                                           WavCase{"header only", 12, false},
                                           WavCase{"format chunk cut", 30, false},
                                           WavCase{"sample data cut", 100, false},
                                           WavCase{"nothing", 1, false}));

TEST(WavCheck, DataBeforeFormatAndForeignFilesAreRefused) {
    std::vector<char> bytes = HitWav();
    std::memcpy(bytes.data() + 12, "data", 4);
    EXPECT_FALSE(Audio::Buffer::IsCompleteWav(bytes));
    std::vector<char> text(64, 'x');
    EXPECT_FALSE(Audio::Buffer::IsCompleteWav(text));
}

TEST(WavCheck, AnOddChunkIsPaddedBeforeTheNext) {
    // A 35-byte format chunk, then a data chunk that starts right after it
    // instead of after the pad byte: read padded, the data header is cut
    // (the fuzz target found ALUT reading past such a file).
    std::vector<char> bytes;
    ASSERT_TRUE(Audio::ReadFileBytes("tests/data/fuzz/sound/wav_odd_chunk_unpadded", bytes));
    bytes.erase(bytes.begin());  // the fuzz target's loader byte
    EXPECT_FALSE(Audio::Buffer::IsCompleteWav(bytes));
    // With the pad byte in place the same file passes.
    bytes.insert(bytes.begin() + 55, '\0');
    EXPECT_TRUE(Audio::Buffer::IsCompleteWav(bytes));
}

TEST_F(AudioSetup, ResourcesLoadOnceAndUnloadableOnesGiveNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<char> cut = HitWav();
    cut.resize(200);
    std::ofstream(dir + "/cut.wav", std::ios::binary).write(cut.data(), cut.size());
    Write("resources.ini", std::string(kResources) + "[cut]\nfilename = " + dir +
                               "/cut.wav\ntype = wav\n[nofile]\ntype = wav\n"
                               "[notogg]\nfilename = Sounds/hit_slow.wav\ntype = ogg\n");
    Audio::ResourceTable& table = audio->GetResources();

    std::shared_ptr<Audio::IBuffer> hit = table.GetBuffer("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->IsStreaming());
    EXPECT_TRUE(hit->IsValid());
    EXPECT_EQ(table.GetBuffer("hit"), hit);

    for (const char* bad : {"flac", "missing", "cut", "nofile", "not_listed", "notogg"})
        EXPECT_EQ(table.GetBuffer(bad), nullptr) << bad;
    EXPECT_EQ(table.ReadEntry("flac").type, Audio::SoundResource::UNKNOWN);
    EXPECT_EQ(table.ReadEntry("music").type, Audio::SoundResource::OGG);
    EXPECT_EQ(table.GetCachedCount(), 1u);
}

TEST_F(AudioSetup, AnEmitterHoldsOneWavBufferAtATime) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> emitter = audio->GetEmitter("Event");
    ASSERT_NE(emitter, nullptr);
    std::shared_ptr<Audio::IBuffer> other = audio->GetResources().GetBuffer("click");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->Attach(emitter.get()));
    EXPECT_FALSE(other->Detach(emitter.get()));
    EXPECT_EQ(other->GetAttachedCount(), 0u);
}

}  // namespace
}  // namespace AudioTest
