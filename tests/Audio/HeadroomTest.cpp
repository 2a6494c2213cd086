// The mix's headroom: how loud a sound can still get, how far away it is
// heard, and how much a sound is turned down so that everything playing
// stays under the ceiling.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Audio/Headroom.h"
#include "AudioTestSetup.h"

namespace AudioTest {
namespace {

using Audio::LoudnessEnvelope;

struct FitCase {
    const char* what;
    float ceiling, used, level, scale;
};

TEST(Headroom, ASoundIsTurnedDownJustEnoughToStayUnderTheCeiling) {
    const FitCase cases[] = {
        {"room to spare", 1.8f, 0.5f, 0.8f, 1.0f},
        {"exactly full", 1.8f, 1.0f, 0.8f, 1.0f},
        {"half fits", 1.8f, 1.4f, 0.8f, 0.5f},
        {"the first sound alone is over", 0.5f, 0.0f, 1.0f, 0.5f},
        {"no room left", 1.8f, 1.8f, 0.8f, 0.0f},
        {"already over", 1.8f, 2.5f, 0.8f, 0.0f},
        {"a silent sound costs nothing", 1.8f, 2.5f, 0.0f, 1.0f},
    };
    for (const FitCase& c : cases) {
        EXPECT_FLOAT_EQ(Audio::FitUnderCeiling(c.ceiling, c.used, c.level), c.scale) << c.what;
    }
}

TEST(Headroom, DistanceGainFollowsTheClampedInverseDistanceModel) {
    const struct {
        float distance, rolloff, gain;
    } cases[] = {
        {0.0f, 1.0f, 1.0f},  {0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},   {2.0f, 1.0f, 0.5f},
        {5.0f, 1.0f, 0.2f},  {20.0f, 0.0f, 1.0f}, {3.0f, 2.0f, 0.2f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Audio::DistanceGain(c.distance, c.rolloff), c.gain)
            << "distance " << c.distance << " rolloff " << c.rolloff;
    }
}

// 100 frames a second: one frame per 10 ms block.
TEST(Headroom, TheEnvelopeHoldsTheLoudestStillToCome) {
    const LoudnessEnvelope envelope({0.3f, -0.9f, 0.2f, 0.6f, -0.1f}, 1, 100.0f);
    const struct {
        float seconds, loudest;
    } cases[] = {
        {0.0f, 0.9f},  {0.015f, 0.9f}, {0.02f, 0.6f}, {0.035f, 0.6f},
        {0.04f, 0.1f}, {0.05f, 0.0f},  {3.0f, 0.0f},  {-1.0f, 0.9f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(envelope.LoudestFrom(c.seconds), c.loudest) << c.seconds << " s";
    }
    EXPECT_FLOAT_EQ(LoudnessEnvelope().LoudestFrom(0.5f), 1.0f) << "unknown sounds are loud";
}

TEST(Headroom, TheEnvelopeReadsEveryChannelOfTheOpenAlFormats) {
    // Two frames at 100 Hz: the second channel carries the peak.
    const std::vector<int16_t> stereo16 = {1000, -16384, 100, 8192};
    const std::vector<uint8_t> mono8 = {128, 32, 160};
    const struct {
        const char* what;
        ALenum format;
        const void* data;
        size_t bytes;
        float first, second;
    } cases[] = {
        {"stereo 16-bit", AL_FORMAT_STEREO16, stereo16.data(), 8, 0.5f, 0.25f},
        {"mono 16-bit", AL_FORMAT_MONO16, stereo16.data(), 8, 0.5f, 0.25f},
        {"mono 8-bit", AL_FORMAT_MONO8, mono8.data(), 3, 0.75f, 0.25f},
    };
    for (const auto& c : cases) {
        const LoudnessEnvelope envelope = LoudnessEnvelope::FromPcm(c.format, c.data, c.bytes, 100.0f);
        EXPECT_TRUE(envelope.IsKnown()) << c.what;
        EXPECT_FLOAT_EQ(envelope.LoudestFrom(0.0f), c.first) << c.what;
        EXPECT_FLOAT_EQ(envelope.LoudestFrom(c.format == AL_FORMAT_STEREO16 ? 0.01f : 0.02f),
                        c.second)
            << c.what;
    }
    EXPECT_FALSE(LoudnessEnvelope::FromPcm(0, stereo16.data(), 8, 100.0f).IsKnown());
}

// Sounds started at the listener's ear, one after another in the same
// moment: each takes what room is left, and once the ceiling is reached
// nothing more starts.
TEST_F(AudioSetup, SoundsStartedTogetherStayUnderTheMixCeiling) {
    ASSERT_NO_FATAL_FAILURE(Start(8, "MasterGain = 0.5\nMixCeiling = 0.9\n"));
    EXPECT_FLOAT_EQ(audio->GetCeiling(), 1.8f);
    std::vector<float> gains;
    int started = 0;
    for (int i = 0; i < 6; ++i) {
        std::shared_ptr<Audio::Emitter> emitter = audio->GetEmitter("Event");
        ASSERT_NE(emitter, nullptr);
        emitter->SetPosition({0.0f, 0.0f, 0.0f});
        const float alone = audio->LoudestAhead(*emitter, true);
        ASSERT_GT(alone, 0.5f);
        if (audio->Start(emitter)) ++started;
        gains.push_back(emitter->GetGain());
    }
    float sum = 0.0f;
    for (const auto& emitter : audio->GetPool().GetActive()) sum += audio->LoudestAhead(*emitter);
    EXPECT_LE(sum, audio->GetCeiling() * 1.001f);
    EXPECT_GT(sum, audio->GetCeiling() * 0.9f) << "the room was not used";
    EXPECT_FLOAT_EQ(gains[0], 1.0f) << "the first sound plays as it is";
    EXPECT_LT(gains[2], 1.0f) << "the third is turned down";
    EXPECT_LT(started, 6) << "sounds start with no room left";
    EXPECT_GE(started, 2);
}

TEST_F(AudioSetup, DistantSoundsAreNotTurnedDownByANearbyOne) {
    ASSERT_NO_FATAL_FAILURE(Start(8, "MasterGain = 0.5\nMixCeiling = 0.9\n"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(audio->PlaySoundAt({0.0f, 0.0f, 0.0f}, "Event"));
    audio->UpdateEmitters();
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<Audio::Emitter> far = audio->GetEmitter("Event");
        far->SetPosition({40.0f, 0.0f, 0.0f});
        EXPECT_TRUE(audio->Start(far));
        EXPECT_FLOAT_EQ(far->GetGain(), 1.0f);
    }
}

}  // namespace
}  // namespace AudioTest
