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

// Sounds given as {full, now}; the share of each kept afterwards and the sum.
struct FitCase {
    const char* what;
    // Each sound is given as {full, now}; `after` holds the expected `now` of each sound once
    // TurnDownToFit has run, in the same order.
    std::vector<Audio::MixLevel> sounds;
    // The room the sounds may use together. It can be zero or negative, and then every sound drops
    // to the quietest share.
    float budget;
    std::vector<float> after;
    float sum;
};

// Worked cases: in "the same share of each", 1.0 + 0.5 = 1.5 is over a budget of 1.2, so each
// keeps 1.2 / 1.5 = 0.8 of its full level, giving 0.8 and 0.4. In "one already quieter keeps its
// level", the second sound already sits at 0.3, under the common share, so it stays there and the
// first takes the remaining 0.7.
TEST(Headroom, SoundsAreTurnedDownEvenlyAndNoFurtherThanTheyMust) {
    const float q = Audio::kQuietestShare;
    const FitCase cases[] = {
        {"room to spare", {{0.5f, 0.5f}, {0.8f, 0.8f}}, 1.8f, {0.5f, 0.8f}, 1.3f},
        {"exactly full", {{1.0f, 1.0f}, {0.8f, 0.8f}}, 1.8f, {1.0f, 0.8f}, 1.8f},
        {"the same share of each", {{1.0f, 1.0f}, {0.5f, 0.5f}}, 1.2f, {0.8f, 0.4f}, 1.2f},
        {"one already quieter keeps its level", {{1.0f, 1.0f}, {1.0f, 0.3f}}, 1.0f,
         {0.7f, 0.3f}, 1.0f},
        {"none below the quietest", {{1.0f, 1.0f}, {0.8f, 0.8f}}, 0.2f, {q, 0.8f * q}, 1.8f * q},
        {"no room at all", {{1.0f, 1.0f}}, -3.0f, {q}, q},
        {"one below the quietest is not raised", {{1.0f, 0.1f}, {1.0f, 1.0f}}, 0.0f, {0.1f, q},
         0.1f + q},
        {"silent sounds cost nothing", {{0.0f, 0.0f}, {1.0f, 1.0f}}, 0.5f, {0.0f, 0.5f}, 0.5f},
        {"nothing plays", {}, 0.5f, {}, 0.0f},
    };
    for (const FitCase& c : cases) {
        // The cases are const, so each one is copied before TurnDownToFit writes the new `now`
        // levels through the pointers.
        std::vector<Audio::MixLevel> sounds = c.sounds;
        std::vector<Audio::MixLevel*> pointers;
        for (Audio::MixLevel& sound : sounds) pointers.push_back(&sound);
        // The returned sum can exceed the budget where the quietest share holds the floor: a
        // budget of 0.2 against 1.8 of full sound still yields 1.8 * q.
        EXPECT_NEAR(Audio::TurnDownToFit(pointers, c.budget, q), c.sum, 1e-5f) << c.what;
        for (size_t i = 0; i < sounds.size(); ++i) {
            EXPECT_NEAR(sounds[i].now, c.after[i], 1e-5f) << c.what << ", sound " << i;
        }
    }
}

// The cases trace gain = 1 / (1 + rolloff * (distance - 1)), with distances under 1 held at 1. For
// example, distance 2 and rolloff 1 give 1 / 2 = 0.5, and distance 3 and rolloff 2 give 1 / 5 =
// 0.2. A rolloff of 0 keeps the gain at 1 at any distance.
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
    // Five samples at 100 a second. LoudestFrom(t) is the largest magnitude from block floor(t *
    // 100) to the end. At 0.015 s it starts at block 1 and finds 0.9. At 0.02 s it starts at block
    // 2 and finds 0.6. At 0.05 s it is past the end and gives 0. A negative time reads from the
    // start.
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
    // A default-built envelope counts as fully loud at any time, so a sound without measured data
    // is never taken as quiet.
    EXPECT_FLOAT_EQ(LoudnessEnvelope().LoudestFrom(0.5f), 1.0f) << "unknown sounds are loud";
}

// 16-bit peaks are read over 32768 and 8-bit ones around 128. In stereo, frame 0 is {1000,
// -16384}, which gives 0.5, and frame 1 is {100, 8192}, which gives 0.25. The same bytes read as
// mono make four frames, so the 0.25 peak sits in frame 3 and the read at 0.02 s still reaches it.
// For 8-bit, 32 lies 96 below 128, which gives 0.75, and 160 gives 0.25.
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
    // A format value of 0 is none of the handled formats, so no envelope is known.
    EXPECT_FALSE(LoudnessEnvelope::FromPcm(0, stereo16.data(), 8, 100.0f).IsKnown());
}

// Sounds started at the listener's ear in the same moment, with the device
// held so that none has played any of itself yet.
class Mix : public AudioSetup {
protected:
    void SetUp() override {
        AudioSetup::SetUp();
        // With MasterGain 0.5, a MixCeiling of 0.9 becomes a ceiling of 0.9 / 0.5 = 1.8, as the
        // assert below checks. Sixteen sources leave room for the twelve effects of the largest
        // test.
        ASSERT_NO_FATAL_FAILURE(Start(16, "MasterGain = 0.5\nMixCeiling = 0.9\n"));
        ASSERT_NO_FATAL_FAILURE(HoldTheDevice());
        ASSERT_FLOAT_EQ(audio->GetCeiling(), 1.8f);
    }
    // Returns null for an effect name with no emitter. A start that fails still returns the
    // emitter, with a recorded failure.
    std::shared_ptr<Audio::Emitter> StartAtTheEar(const std::string& name) {
        std::shared_ptr<Audio::Emitter> emitter = audio->GetEmitter(name);
        if (emitter == nullptr) return nullptr;
        emitter->SetPosition({0.0f, 0.0f, 0.0f});
        EXPECT_TRUE(audio->Start(emitter)) << name << " did not start";
        return emitter;
    }
    std::vector<std::shared_ptr<Audio::Emitter>> StartAtTheEar(const std::string& name, int count) {
        std::vector<std::shared_ptr<Audio::Emitter>> started;
        for (int i = 0; i < count; ++i) started.push_back(StartAtTheEar(name));
        return started;
    }
    // The load of the mix as the tests measure it: the loudness still ahead of every active
    // emitter, summed, to compare with the ceiling.
    float Used() const {
        float sum = 0.0f;
        for (const auto& emitter : audio->GetPool().GetActive())
            sum += audio->LoudestAhead(*emitter);
        return sum;
    }
    // Read straight from OpenAL, where the tests expect MasterGain times the mix scale.
    float ListenerGain() const {
        ALfloat gain = 0.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }
};

TEST_F(Mix, EverySoundStartedTogetherPlaysEachTurnedDownAlikeUnderTheCeiling) {
    // The level of one lone Event, taken before any sound starts, is the yardstick for the share
    // each of six gets.
    const float alone = audio->LoudestAhead(*audio->GetEmitter("Event"), true);
    ASSERT_GT(alone, 0.5f);
    audio->UpdateEmitters();
    const auto events = StartAtTheEar("Event", 6);
    for (const auto& event : events) {
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetState(), AL_PLAYING);
        EXPECT_NEAR(event->GetMixShare(), events.back()->GetMixShare(), 1e-4f);
    }
    // Six equal shares fill the ceiling exactly. If `alone` were 0.9, each would get 1.8 / (6 *
    // 0.9) = 1/3.
    EXPECT_NEAR(events.back()->GetMixShare(), audio->GetCeiling() / (6 * alone), 1e-3f);
    EXPECT_LE(Used(), audio->GetCeiling() * 1.001f);
    EXPECT_GT(Used(), audio->GetCeiling() * 0.99f) << "the room was not used";
    EXPECT_FLOAT_EQ(audio->GetMixScale(), 1.0f);
}

// Announcer cues and interface sounds stay at full share, while the four events give up room but
// never fall below kQuietestShare.
TEST_F(Mix, AnnouncerAndInterfaceSoundsKeepTheirLevelWhileEffectsMakeRoom) {
    const auto events = StartAtTheEar("Event", 4);
    const auto cue = StartAtTheEar("Cue");
    const auto ui = StartAtTheEar("Ui");
    ASSERT_NE(cue, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_FLOAT_EQ(cue->GetMixShare(), 1.0f);
    EXPECT_FLOAT_EQ(ui->GetMixShare(), 1.0f);
    for (const auto& event : events) {
        EXPECT_LT(event->GetMixShare(), 0.5f);
        EXPECT_GE(event->GetMixShare(), Audio::kQuietestShare);
    }
    EXPECT_LE(Used(), audio->GetCeiling() * 1.001f);

    // More lines than the room holds even over the quietest effects: the
    // lines and the interface sound share what is left alike, still above
    // the effects.
    const auto more = StartAtTheEar("Cue", 2);
    // With two more cues, even the events at their floor leave too little room, so all four lines
    // drop alike. They still stay above 1.5 times the floor.
    for (const auto& line : {cue, ui, more[0], more[1]}) {
        EXPECT_LT(line->GetMixShare(), 1.0f);
        EXPECT_NEAR(line->GetMixShare(), cue->GetMixShare(), 1e-4f);
        EXPECT_GT(line->GetMixShare(), 1.5f * Audio::kQuietestShare);
    }
    for (const auto& event : events) EXPECT_FLOAT_EQ(event->GetMixShare(), Audio::kQuietestShare);
    EXPECT_LE(Used(), audio->GetCeiling() * 1.001f);
    EXPECT_FLOAT_EQ(audio->GetMixScale(), 1.0f);
}

// An effect that comes after the lines takes its room from the effects
// alone, itself included; the lines stay as they were.
TEST_F(Mix, ANewEffectNeverTurnsAnAnnouncerDown) {
    const auto lines = StartAtTheEar("Cue", 2);
    const auto events = StartAtTheEar("Event", 3);
    for (const auto& line : lines) EXPECT_FLOAT_EQ(line->GetMixShare(), 1.0f);
    for (const auto& event : events) {
        EXPECT_EQ(event->GetState(), AL_PLAYING);
        EXPECT_FLOAT_EQ(event->GetMixShare(), Audio::kQuietestShare);
    }
    // The quietest effects do not fit beside the lines: the whole mix goes down.
    EXPECT_LT(audio->GetMixScale(), 1.0f);
    // Where the mix scale is below 1, the shares alone no longer keep the load under the ceiling;
    // only the load times the scale does.
    EXPECT_LE(Used() * audio->GetMixScale(), audio->GetCeiling() * 1.001f);
}

TEST_F(Mix, WhereEvenTheQuietestMixWouldPassTheCeilingTheWholeMixGoesDownUntilTheyEnd) {
    // Twelve events at the ear overflow the ceiling even at the quietest share. The mix scale then
    // becomes ceiling / load, and it lands on the listener gain.
    const auto events = StartAtTheEar("Event", 12);
    const float over = Used();
    ASSERT_GT(over, audio->GetCeiling());
    EXPECT_NEAR(audio->GetMixScale(), audio->GetCeiling() / over, 1e-4f);
    EXPECT_NEAR(ListenerGain(), 0.5f * audio->GetMixScale(), 1e-5f) << "MasterGain times the scale";

    // Once the events stop, the scale does not jump back to 1 on the next update; it climbs back
    // over at most 60 updates.
    for (const auto& event : events) event->Stop();
    audio->UpdateEmitters();
    const float first = audio->GetMixScale();
    EXPECT_LT(first, 1.0f) << "the mix jumps back up at once";
    for (int frame = 0; frame < 60; ++frame) audio->UpdateEmitters();
    EXPECT_FLOAT_EQ(audio->GetMixScale(), 1.0f);
    EXPECT_FLOAT_EQ(ListenerGain(), 0.5f);
}

TEST_F(Mix, ALoopThatMadeRoomComesBackUpOnceTheLinesEndAOneShotDoesNot) {
    const auto loop = StartAtTheEar("LoopAmbiance");
    const auto event = StartAtTheEar("Event");
    const auto lines = StartAtTheEar("Cue", 2);
    ASSERT_NE(loop, nullptr);
    // Both the loop and the one-shot give up room to the two cues. When the cues end, only the
    // loop rises back, gradually, to full share.
    const float loopShare = loop->GetMixShare();
    const float eventShare = event->GetMixShare();
    ASSERT_LT(loopShare, 0.5f);
    ASSERT_LT(eventShare, 0.5f);

    for (const auto& line : lines) line->Stop();
    audio->UpdateEmitters();
    EXPECT_GT(loop->GetMixShare(), loopShare);
    EXPECT_LT(loop->GetMixShare(), 1.0f) << "the loop jumps back up at once";
    for (int frame = 0; frame < 60; ++frame) audio->UpdateEmitters();
    EXPECT_FLOAT_EQ(loop->GetMixShare(), 1.0f);
    EXPECT_FLOAT_EQ(event->GetMixShare(), eventShare) << "a one-shot swells as it ends";
    EXPECT_LE(Used(), audio->GetCeiling() * 1.001f);
}

// The two near events come first. Sounds 40 units away start at full share beside them, as
// distance leaves them almost nothing to add to the mix.
TEST_F(Mix, DistantSoundsAreNotTurnedDownByNearbyOnes) {
    StartAtTheEar("Event", 2);
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<Audio::Emitter> far = audio->GetEmitter("Event");
        far->SetPosition({40.0f, 0.0f, 0.0f});
        EXPECT_TRUE(audio->Start(far));
        EXPECT_FLOAT_EQ(far->GetMixShare(), 1.0f);
    }
}

}  // namespace
}  // namespace AudioTest
