#pragma once
// A scratch folder with a config file and audio INI files of a test's own,
// and an AudioMan made from them on OpenAL's silent back end.
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Audio/AudioMan.h"

namespace AudioTest {

// Sound effects over the game's own sound files; "Ogg" plays a stream.
inline const char* kEffects = R"(
[Event]
resource = hit
loop = 0
positional = 1
type = event

[Ui]
resource = click
loop = 0
positional = 0
type = ui
gain = 0.5

[LoopAmbiance]
resource = hit
loop = 1
positional = 0
type = ambiance

[Cue]
resource = hit
loop = 0
positional = 0
type = cue

[Ambiance]
resource = hit
loop = 0
positional = 0
type = ambiance

[Ogg]
resource = music
loop = 0
positional = 0
type = music
gain = 0.7

[LoopOgg]
resource = music
loop = 1
positional = 0
type = music

[OddType]
resource = hit
loop = 0
positional = 0
type = whisper

[MusicA]
resource = hit
loop = 1
positional = 0
type = music
gain = 0.8

[MusicB]
resource = click
loop = 1
positional = 0
type = music
gain = 0.6

[NoResource]
loop = 0
positional = 0
type = ui
)";

inline const char* kResources = R"(
[hit]
filename = Sounds/hit_slow.wav
type = wav

[click]
filename = Sounds/ui_click.wav
type = wav

[music]
filename = Sounds/menu_music.ogg
type = ogg

[flac]
filename = Sounds/hit_slow.wav
type = flac

[missing]
filename = Sounds/none_here.wav
type = wav
)";

class AudioSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // The silent back end lets the real OpenAL paths run without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/tmp/vumba_audio_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Write("effects.ini", kEffects);
        Write("resources.ini", kResources);
    }
    void TearDown() override {
        if (held != nullptr) {
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(held, "alcDeviceResumeSOFT"))(
                held);
        }
        audio.reset();
        std::filesystem::remove_all(dir);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // [AudioSettings] with the given extra lines after the three paths.
    std::string Settings(const std::string& extra, unsigned maxSources = 8) {
        return "[AudioSettings]\nResources = " + dir +
               "/resources.ini\nMaxSources = " + std::to_string(maxSources) + "\nEffects = " + dir +
               "/effects.ini\n" + extra;
    }

    // An initialised AudioMan with sound on, in `audio`.
    void Start(unsigned maxSources = 8, const std::string& extra = "") {
        audio = std::make_unique<Audio::AudioMan>(
            Write("Config.ini", Settings("DisableAudio = 0\n" + extra, maxSources)));
        ASSERT_TRUE(audio->Init()) << "no OpenAL device opened";
        ASSERT_TRUE(audio->IsEnabled());
    }

    // Stops the device's mixing: sources that play stay where they are, so
    // what a test sees does not hang on how fast the machine plays them.
    void HoldTheDevice() {
        held = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(alcIsExtensionPresent(held, "ALC_SOFT_pause_device"), ALC_TRUE);
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(held, "alcDevicePauseSOFT"))(held);
    }

    std::string dir;
    std::unique_ptr<Audio::AudioMan> audio;
    ALCdevice* held = nullptr;
};

}  // namespace AudioTest
