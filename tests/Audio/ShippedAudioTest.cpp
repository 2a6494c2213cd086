// The game's own audio settings and sounds, and the run-time Ogg Vorbis binding.
#include <iterator>

#include "AudioTestSetup.h"
#include "platform/audio/Vorbisfile.h"

namespace AudioTest {
namespace {

TEST(ShippedAudio, EveryEffectOfTheGamePlays) {
    // The last argument of 0 leaves any driver the environment already chose in place.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Built without a config path, unlike the fixture, so it loads the game's own audio settings
    // and sounds.
    Audio::AudioMan audio;
    ASSERT_TRUE(audio.Init());
    ASSERT_TRUE(audio.IsEnabled());
    audio.LoadResources(nullptr);
    ASSERT_FALSE(audio.GetEffects().empty());
    for (const auto& named : audio.GetEffects()) {
        std::shared_ptr<Audio::Emitter> emitter = audio.GetEmitter(named.first);
        ASSERT_NE(emitter, nullptr) << named.first;
        emitter->Play();
        EXPECT_EQ(emitter->GetState(), AL_PLAYING) << named.first;
        // Each effect is stopped and the emitters are updated before the next one starts, so the
        // stopped effect's source is handed back first.
        emitter->Stop();
        audio.UpdateEmitters();
    }
    // The two music tracks must be typed as music, not as effects.
    for (const char* track : {"MenuMusic", "Level1Music"})
        EXPECT_EQ(audio.FindEffect(track).type, Audio::SOUND_MUSIC) << track;
}

// Every sound the view, the screens and the music ask for by name.
const char* const kNamedSounds[] = {"DeathSelfVO",
                                    "DeathSelfVO2",
                                    "DeathSelfVO3",
                                    "DeathSelfVO4",
                                    "DeathSelf",
                                    "KilledSomeoneVO",
                                    "KilledSomeoneVO2",
                                    "KilledSomeoneVO3",
                                    "BoomVO",
                                    "BoomVO2",
                                    "CelebrateVO1",
                                    "CelebrateVO2",
                                    "CelebrateVO3",
                                    "AddBlockToPouchUI",
                                    "AddBlockToFullPouch",
                                    "SpeechBubblePopupTutorial",
                                    "SpeechBubblePopup",
                                    "SpawnCountdown",
                                    "FlagCapFriendly",
                                    "FlagCapEnemy",
                                    "AngelFlagTaken",
                                    "DemonFlagTaken",
                                    "AngelScore",
                                    "DemonScore",
                                    "JumpSelf1",
                                    "JumpSelf2",
                                    "JumpSelf3",
                                    "UIMouseClick",
                                    "UIMouseOver",
                                    "UIMouseOut",
                                    "Vumba1",
                                    "Vumba2",
                                    "Credits",
                                    "Spawn",
                                    "Death3D",
                                    "Whistle",
                                    "ThrowBlock3D",
                                    "CollisionSlow",
                                    "CollisionMed",
                                    "CollisionFast",
                                    "CollisionPlayer",
                                    "Explosion",
                                    "BombSpawn",
                                    "FlagCap3D",
                                    "FlagAutoRecover3D",
                                    "FlagRecover3D",
                                    "FlagSpawn3D",
                                    "MenuMusic",
                                    "Level1Music"};

// Each is an effect of the shipped files (which all play, above).
TEST(ShippedAudio, EveryNamedSoundIsShipped) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Audio::AudioMan audio;
    ASSERT_TRUE(audio.Init());
    audio.LoadResources(nullptr);
    // The count is pinned, so adding a name to the list or dropping one must also change this
    // number.
    EXPECT_EQ(std::size(kNamedSounds), 49u);
    for (const char* name : kNamedSounds) EXPECT_EQ(audio.GetEffects().count(name), 1u) << name;
}

TEST(Vorbisfile, BindsAllEntryPointsOrNone) {
    // Unloading first makes the failed load start from nothing bound, and the failure must leave
    // nothing bound.
    Platform::Vorbisfile::Unload();
    EXPECT_FALSE(Platform::Vorbisfile::Load("libvumba_no_such_library.so"));
    EXPECT_FALSE(Platform::Vorbisfile::IsBound());
    ASSERT_TRUE(Platform::Vorbisfile::Load());
    EXPECT_NE(Platform::Vorbisfile::Api().ov_time_seek_lap, nullptr);
    EXPECT_NE(Platform::Vorbisfile::Api().ov_open_callbacks, nullptr);
    Platform::Vorbisfile::Unload();
    EXPECT_FALSE(Platform::Vorbisfile::IsBound());
    // After Unload the table of entry points reads as null.
    EXPECT_EQ(Platform::Vorbisfile::Api().ov_read, nullptr);
}

TEST_F(AudioSetup, WithoutTheVorbisLibraryWavSoundsStillPlay) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // With the Vorbis binding gone, the Ogg effect gives no emitter, while the WAV one still does.
    Platform::Vorbisfile::Unload();
    EXPECT_EQ(audio->GetEmitter("Ogg"), nullptr);
    EXPECT_NE(audio->GetEmitter("Event"), nullptr);
}

}  // namespace
}  // namespace AudioTest
