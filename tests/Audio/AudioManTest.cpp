// Start-up settings, effect reading, resource loading and power suspend.
#include <vector>

#include "AudioTestSetup.h"

namespace AudioTest {
namespace {

// One DisableAudio setting: the line of text added to the settings and whether sound should end up
// on.
struct DisableCase {
    const char* line;
    bool enabled;
};

class AudioManInit : public AudioSetup, public ::testing::WithParamInterface<DisableCase> {};

// With sound off, no emitter is handed out and both play calls refuse.
TEST_P(AudioManInit, SoundIsOnOnlyWhenDisableAudioIsPresentAndZero) {
    audio = std::make_unique<Audio::AudioMan>(Write("Config.ini", Settings(GetParam().line)));
    ASSERT_TRUE(audio->Init());
    EXPECT_EQ(audio->IsEnabled(), GetParam().enabled);
    EXPECT_EQ(audio->GetEmitter("Event") != nullptr, GetParam().enabled);
    if (!GetParam().enabled) {
        EXPECT_FALSE(audio->PlaySound("Event"));
        EXPECT_FALSE(audio->PlaySoundAt({1, 2, 3}, "Event"));
    }
}

// An empty line leaves the key absent, and an absent key counts as sound off, the same as 1.
INSTANTIATE_TEST_SUITE_P(DisableAudio, AudioManInit,
                         ::testing::Values(DisableCase{"", false},
                                           DisableCase{"DisableAudio = 1\n", false},
                                           DisableCase{"DisableAudio = 0\n", true}));

// Each of the three keys is left out in turn, and every time Init fails with sound off and no
// emitter.
TEST_F(AudioSetup, InitFailsWithoutARequiredKeyAndLeavesSoundOff) {
    const std::string paths[] = {"Resources = " + dir + "/resources.ini\n", "MaxSources = 8\n",
                                 "Effects = " + dir + "/effects.ini\n"};
    for (int missing = 0; missing < 3; ++missing) {
        std::string text = "[AudioSettings]\nDisableAudio = 0\n";
        for (int i = 0; i < 3; ++i)
            if (i != missing) text += paths[i];
        Audio::AudioMan man(Write("Config.ini", text));
        EXPECT_FALSE(man.Init()) << "missing key " << missing;
        EXPECT_FALSE(man.IsEnabled());
        EXPECT_EQ(man.GetEmitter("Event"), nullptr);
    }
}

// A config path that does not exist fails Init, and sound then refuses to play.
TEST_F(AudioSetup, MissingConfigFileMakesInitFail) {
    Audio::AudioMan man(dir + "/no_such.ini");
    EXPECT_FALSE(man.Init());
    EXPECT_FALSE(man.PlaySound("Event"));
}

TEST_F(AudioSetup, EffectsReadTheirKeysWithDefaultsAndTypePriority) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const Audio::SoundEffect& ui = audio->FindEffect("Ui");
    EXPECT_EQ(ui.resource, "click");
    EXPECT_EQ(ui.type, Audio::SOUND_UI);
    EXPECT_FLOAT_EQ(ui.gain, 0.5f);
    EXPECT_FALSE(ui.preload);
    EXPECT_FALSE(ui.loop);

    const Audio::SoundEffect& event = audio->FindEffect("Event");
    EXPECT_EQ(event.type, Audio::SOUND_EVENT);
    EXPECT_TRUE(event.positional);
    EXPECT_FLOAT_EQ(event.gain, 1.0f);

    // An effect with an unrecognised type string ends up with SOUND_MUSIC, as does one that lacks
    // a required key, whose type is never read.
    EXPECT_EQ(audio->FindEffect("OddType").type, Audio::SOUND_MUSIC);
    // Without all four required keys the type is not even looked up.
    EXPECT_EQ(audio->FindEffect("NoResource").type, Audio::SOUND_MUSIC);
    EXPECT_EQ(audio->GetEmitter("NoResource"), nullptr);
}

// Looking up an unknown name stores an empty entry under it, so the map holds exactly one; a
// second lookup adds no more.
TEST_F(AudioSetup, UnknownEffectIsStoredEmptyAndNeverPlays) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(audio->GetEmitter("NotAnEffect"), nullptr);
    ASSERT_EQ(audio->GetEffects().count("NotAnEffect"), 1u);
    EXPECT_EQ(audio->GetEffects().at("NotAnEffect").resource, "");
    EXPECT_EQ(audio->GetEffects().at("NotAnEffect").type, Audio::SOUND_MUSIC);
    EXPECT_EQ(audio->GetEmitter("NotAnEffect"), nullptr);
    EXPECT_FALSE(audio->PlaySound("NotAnEffect"));
}

TEST_F(AudioSetup, LoadResourcesReportsProgressPerEffectAndPreloads) {
    // Three effects: B preloads a resource that exists, A does not preload, and C preloads a
    // resource that is not there.
    Write("effects.ini",
          "[B]\nresource = hit\nloop = 0\npositional = 0\ntype = ui\npreload = 1\n"
          "[A]\nresource = click\nloop = 0\npositional = 0\ntype = ui\n"
          "[C]\nresource = missing\nloop = 0\npositional = 0\ntype = ui\n"
          "preload = 1\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<float> reports;
    audio->LoadResources([&](float f) { reports.push_back(f); });
    // Progress is reported once before loading and once after each of the three effects: 0, 1/3,
    // 2/3, 1.
    EXPECT_EQ(reports, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_EQ(audio->GetEffects().size(), 3u);
    // Only the preloaded resource that loads is cached.
    EXPECT_EQ(audio->GetResources().GetCachedCount(), 1u);
}

// The emitter is placed where asked. Once stopped, one UpdateEmitters returns it to the pool, so
// all 8 sources are free again.
TEST_F(AudioSetup, PlaySoundPlaysAndTheDroppedEmitterLivesUntilItEnds) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(audio->PlaySoundAt({1.0f, 2.0f, 3.0f}, "Event"));
    ASSERT_EQ(audio->GetPool().GetActive().size(), 1u);
    EXPECT_EQ(audio->GetPool().GetActive().front()->GetPosition(),
              (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    audio->GetPool().GetActive().front()->Stop();
    audio->UpdateEmitters();
    EXPECT_TRUE(audio->GetPool().GetActive().empty());
    EXPECT_EQ(audio->GetPool().GetFreeCount(), 8u);
}

// Copies of one effect started together would add up and clip the mix.
TEST_F(AudioSetup, AnEffectStartsAtMostTwiceWithinItsRecentFrames) {
    // The mix's ceiling out of the way: whether it has room depends on how far
    // the device has played the earlier starts, which the machine's load decides.
    ASSERT_NO_FATAL_FAILURE(Start(8, "MixCeiling = 100\n"));
    // This start happens in frame 0 and the next in frame 1, so a third in frame 1 is refused.
    // After kRecentFrames - 1 more updates the first start falls out of the window and the second
    // does not, which allows exactly one more start.
    EXPECT_TRUE(audio->PlaySoundAt({1.0f, 0.0f, 0.0f}, "Event"));
    audio->UpdateEmitters();  // the next frame
    EXPECT_TRUE(audio->PlaySound("Event"));
    EXPECT_FALSE(audio->PlaySoundAt({2.0f, 0.0f, 0.0f}, "Event"));
    EXPECT_TRUE(audio->PlaySound("Ui"));  // another effect has its own count
    for (uint32_t i = 1; i < Audio::AudioMan::kRecentFrames; ++i) audio->UpdateEmitters();
    // The first start has left the window, the second not yet.
    EXPECT_TRUE(audio->PlaySoundAt({3.0f, 0.0f, 0.0f}, "Event"));
    EXPECT_FALSE(audio->PlaySound("Event"));
}

// ReleaseSources empties the pool and turns sound off. CreateSources rebuilds the 4 sources and
// turns sound back on only if the user's DisableAudio allowed it.
TEST_F(AudioSetup, SuspendSilencesAndResumeKeepsTheUsersDisableAudio) {
    for (const bool disabled : {true, false}) {
        audio = std::make_unique<Audio::AudioMan>(
            Write("Config.ini",
                  Settings(std::string("DisableAudio = ") + (disabled ? "1" : "0") + "\n", 4)));
        ASSERT_TRUE(audio->Init());
        EXPECT_EQ(audio->IsEnabled(), !disabled);

        audio->ReleaseSources();
        EXPECT_FALSE(audio->IsEnabled());
        EXPECT_EQ(audio->GetPool().GetCount(), 0u);
        EXPECT_TRUE(audio->CreateSources());
        EXPECT_EQ(audio->GetPool().GetCount(), 4u);
        EXPECT_EQ(audio->IsEnabled(), !disabled) << "DisableAudio = " << disabled;
        EXPECT_EQ(audio->GetEmitter("Event") != nullptr, !disabled);
        // This manager is destroyed before the next is made, so two managers never hold sources at
        // once.
        audio.reset();
    }
}

// Suspending takes the source and buffer from an emitter the test still holds. Streams then report
// nothing to update, and no new emitters are handed out.
TEST_F(AudioSetup, SuspendWhilePlayingLetsGoOfEveryEmitter) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> held = audio->GetEmitter("Ogg");
    ASSERT_NE(held, nullptr);
    held->Play();
    audio->ReleaseSources();
    EXPECT_FALSE(held->HasSource());
    EXPECT_EQ(held->GetBuffer(), nullptr);
    EXPECT_FALSE(audio->UpdateStreams());
    EXPECT_EQ(audio->GetEmitter("Event"), nullptr);
}

// The held Event emitter keeps its "hit" buffer alive through the reload. The Ui emitter, played
// and stopped, is let go by UpdateEmitters, which leaves one cached resource. The rewritten file
// then points Event at "click" with the cue type.
TEST_F(AudioSetup, ReloadEffectsRereadsTheFilesAndKeepsBuffersInUse) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::shared_ptr<Audio::Emitter> held = audio->GetEmitter("Event");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(audio->GetEmitter("Ui"), nullptr);
    audio->UpdateEmitters();  // both still waiting to play: kept
    audio->GetPool().GetActive().back()->Play();
    audio->GetPool().GetActive().back()->Play();
    audio->GetPool().GetActive().back()->Stop();
    audio->UpdateEmitters();  // the "Ui" one is done
    Write("effects.ini", "[Event]\nresource = click\nloop = 0\npositional = 0\ntype = cue\n");

    audio->ReloadEffects();
    EXPECT_EQ(audio->GetResources().GetCachedCount(), 1u);  // "hit" is still held
    EXPECT_TRUE(held->GetBuffer()->IsValid());
    EXPECT_EQ(audio->FindEffect("Event").resource, "click");
    EXPECT_EQ(audio->FindEffect("Event").type, Audio::SOUND_CUE);
}

}  // namespace
}  // namespace AudioTest
