// Crossfading the two music tracks on a process manager.
#include "Audio/FadeEmitter.h"
#include "Audio/MusicMan.h"
#include "AudioTestSetup.h"
#include "processes/ProcessManager.h"

namespace AudioTest {
namespace {

using Audio::MusicMan;

// A MusicMan over the fixture's AudioMan and its own process manager, with two track slots named
// MusicA, a loop at gain 0.8, and MusicB, a loop at gain 0.6.
class Music : public AudioSetup {
protected:
    void SetUp() override {
        AudioSetup::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start());
        music.SetAudio(audio.get());
        music.SetProcessManager(&processes);
        music.SetTrackName(0, "MusicA");
        music.SetTrackName(1, "MusicB");
    }
    // The music is stopped and its fades are run out before AudioSetup::TearDown resets the
    // AudioMan that their emitters belong to.
    void TearDown() override {
        music.Stop();
        processes.DetachAll();
        processes.UpdateProcesses(0);
        AudioSetup::TearDown();
    }

    ProcessSystem::ProcessManager processes;
    MusicMan music;
};

TEST_F(Music, ChangingTrackFadesTheNewOneInAndTheOldOneOutThenStopsIt) {
    const int in = static_cast<int>(MusicMan::FadeInTime());
    const int out = static_cast<int>(MusicMan::FadeOutTime());
    ASSERT_GT(in, 1);
    ASSERT_GT(out, 1);
    music.ChangeTrack(0);
    std::shared_ptr<Audio::Emitter> a = music.GetSlot(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->GetGain(), 0.0f);
    processes.UpdateProcesses(in);
    EXPECT_EQ(a->GetState(), AL_PLAYING);
    // A full fade-in ends at MusicA's own configured gain.
    EXPECT_FLOAT_EQ(a->GetGain(), 0.8f);

    music.ChangeTrack(1);
    std::shared_ptr<Audio::Emitter> b = music.GetSlot(1);
    ASSERT_NE(b, nullptr);
    // The new track takes slot 1 and slot 0 is emptied at once, though the old emitter keeps
    // playing while it fades.
    EXPECT_EQ(music.GetSlot(0), nullptr);
    EXPECT_FLOAT_EQ(b->GetGain(), 0.0f);
    // Halfway through the fade-out, the old track sits near 0.8 / 2, give or take one millisecond
    // step. The new track has risen by the same elapsed time as a fraction of the fade-in time,
    // towards 0.6.
    processes.UpdateProcesses(out / 2);
    EXPECT_NEAR(a->GetGain(), 0.4f, 0.8f / out);
    EXPECT_NEAR(b->GetGain(), 0.6f * (out / 2) / in, 0.01f);
    EXPECT_EQ(a->GetState(), AL_PLAYING);
    processes.UpdateProcesses(std::max(in, out));
    EXPECT_FLOAT_EQ(a->GetGain(), 0.0f);
    EXPECT_EQ(a->GetState(), AL_STOPPED);
    EXPECT_FLOAT_EQ(b->GetGain(), 0.6f);
    EXPECT_EQ(b->GetState(), AL_PLAYING);
    // The old track stopped at the end of its fade; this update hands its source back.
    audio->UpdateEmitters();
    EXPECT_FALSE(a->HasSource());
}

TEST_F(Music, AFadingTrackIsStoppedWhenItsFadeIsCalledOff) {
    music.ChangeTrack(0);
    processes.UpdateProcesses(static_cast<int>(MusicMan::FadeInTime()));
    std::shared_ptr<Audio::Emitter> a = music.GetSlot(0);
    ASSERT_NE(a, nullptr);
    music.ChangeTrack(1);
    processes.UpdateProcesses(1);
    ASSERT_EQ(a->GetState(), AL_PLAYING);  // fading out, looping

    // A game is cleared: the fades go, and the fading track with them.
    music.StopFadeOuts();
    processes.DetachAll();
    processes.UpdateProcesses(0);
    EXPECT_EQ(a->GetState(), AL_STOPPED);
    audio->UpdateEmitters();
    EXPECT_FALSE(a->HasSource()) << "the source of the faded track is never given back";
    EXPECT_EQ(music.GetSlot(1)->GetState(), AL_PLAYING);  // the chosen track plays on
}

TEST_F(Music, ChoosingThePlayingTrackAgainRestartsItWithAFadeIn) {
    music.ChangeTrack(0);
    processes.UpdateProcesses(static_cast<int>(MusicMan::FadeInTime()));
    std::shared_ptr<Audio::Emitter> first = music.GetSlot(0);
    // Choosing the playing track again gives a fresh emitter that starts silent and stops the old
    // one at once.
    music.ChangeTrack(0);
    ASSERT_NE(music.GetSlot(0), nullptr);
    EXPECT_NE(music.GetSlot(0), first);
    EXPECT_EQ(first->GetState(), AL_STOPPED);
    EXPECT_FLOAT_EQ(music.GetSlot(0)->GetGain(), 0.0f);
}

TEST_F(Music, StopBeforeTheFadeBeganKeepsTheTrackSilentAndFreesItsSource) {
    music.ChangeTrack(0);
    std::shared_ptr<Audio::Emitter> a = music.GetSlot(0);
    ASSERT_NE(a, nullptr);
    // Stopped before any process update, so the track never gets past gain 0.
    music.Stop();
    EXPECT_EQ(music.GetSlot(0), nullptr);
    processes.UpdateProcesses(10);
    EXPECT_NE(a->GetState(), AL_PLAYING);
    audio->UpdateEmitters();
    EXPECT_TRUE(audio->GetPool().GetActive().empty());
    // Start's default of 8 sources: every source is free again.
    EXPECT_EQ(audio->GetPool().GetFreeCount(), 8u);
}

TEST_F(Music, AStoppedStreamStaysStoppedThroughTheFramesUpkeep) {
    // The frame's stream upkeep must not take a track that faded out, or one
    // called off while it fades in, for a stream that ran dry.
    music.SetTrackName(0, "LoopOgg");
    // Each frame runs the processes, then the stream upkeep, then the emitter upkeep, in this
    // order.
    const auto frames = [this](int count, int ms) {
        for (int frame = 0; frame < count; ++frame) {
            processes.UpdateProcesses(ms);
            audio->UpdateStreams();
            audio->UpdateEmitters();
        }
    };
    music.ChangeTrack(0);
    frames(1, 1);
    std::shared_ptr<Audio::Emitter> faded = music.GetSlot(0);
    ASSERT_NE(faded, nullptr);
    ASSERT_EQ(faded->GetState(), AL_PLAYING);
    music.ChangeTrack(1);
    frames(3, static_cast<int>(MusicMan::FadeOutTime()));
    EXPECT_FALSE(faded->HasSource()) << "the faded-out stream plays on unheard";

    music.ChangeTrack(0);
    frames(1, 1);
    std::shared_ptr<Audio::Emitter> stopped = music.GetSlot(0);
    ASSERT_NE(stopped, nullptr);
    ASSERT_EQ(stopped->GetState(), AL_PLAYING);
    music.Stop();
    // Stopped while still fading in, so the stream upkeep must leave it stopped.
    frames(3, static_cast<int>(MusicMan::FadeInTime()));
    EXPECT_FALSE(stopped->HasSource()) << "the stopped stream plays on";
    EXPECT_TRUE(audio->GetPool().GetActive().empty());
}

TEST_F(Music, WithoutSoundNoTrackSoundsAndNoFadeRuns) {
    // With the sources released, ChangeTrack gives no slot and attaches no fade. A MusicMan with
    // no AudioMan set does nothing.
    audio->ReleaseSources();
    music.ChangeTrack(1);
    EXPECT_EQ(music.GetSlot(1), nullptr);
    EXPECT_FALSE(processes.HasProcesses());
    MusicMan silent;
    silent.ChangeTrack(0);
    EXPECT_EQ(silent.GetSlot(0), nullptr);
}

// Times are in the milliseconds of UpdateProcesses. For example, a duration of 100 with a step of
// 25 is a quarter of the fade, so the rising track reaches 0.8 * 0.25 = 0.2 and the falling one
// 0.6.
struct FadeCase {
    int duration;
    int step;
    float gainIn;   // of a fade-in to 0.8
    float gainOut;  // of a fade-out from 0.8
    bool over;
};

class Fade : public Music, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fade, GainFollowsTheFractionOfTheTime) {
    std::shared_ptr<Audio::Emitter> rising = audio->GetEmitter("MusicA");
    std::shared_ptr<Audio::Emitter> falling = audio->GetEmitter("MusicB");
    ASSERT_NE(rising, nullptr);
    ASSERT_NE(falling, nullptr);
    falling->SetGain(0.8f);
    auto in = std::make_shared<Audio::FadeEmitterIn>(rising, GetParam().duration, 0.8f);
    auto out = std::make_shared<Audio::FadeEmitterOut>(falling, GetParam().duration);
    processes.Attach(in);
    processes.Attach(out);
    processes.UpdateProcesses(GetParam().step);
    EXPECT_FLOAT_EQ(rising->GetGain(), GetParam().gainIn);
    EXPECT_FLOAT_EQ(falling->GetGain(), GetParam().gainOut);
    EXPECT_EQ(in->IsDead(), GetParam().over);
    EXPECT_EQ(out->IsDead(), GetParam().over);
    EXPECT_EQ(rising->GetState(), AL_PLAYING);
}

// A zero duration ends on the first step, and a step longer than the duration stops at the end
// levels.
INSTANTIATE_TEST_SUITE_P(Times, Fade,
                         ::testing::Values(FadeCase{0, 16, 0.8f, 0.0f, true},
                                           FadeCase{100, 50, 0.4f, 0.4f, false},
                                           FadeCase{100, 25, 0.2f, 0.6f, false},
                                           FadeCase{100, 150, 0.8f, 0.0f, true}));

}  // namespace
}  // namespace AudioTest
