#pragma once
// Sound types by priority: 0 is the highest, 5 the lowest.
#include <string>

namespace Audio {

enum SoundType : int {
    SOUND_MUSIC = 0,
    SOUND_CUE = 1,
    SOUND_UI = 2,
    SOUND_HIGH_EVENT = 3,
    SOUND_EVENT = 4,
    SOUND_AMBIANCE = 5,
};
constexpr int kSoundTypeCount = 6;
constexpr int kNoSoundType = 6;  // a fresh emitter

// Announcer lines and interface sounds keep their level in a busy mix: the
// music and the effects make room for them first.
inline bool TakesPrecedenceInTheMix(int type) {
    return type == SOUND_CUE || type == SOUND_UI;
}

// One named sound effect of the effects INI.
struct SoundEffect {
    std::string resource;
    int type = SOUND_MUSIC;
    bool loop = false;
    bool positional = false;
    float gain = 1.0f;
    bool preload = false;
};

}  // namespace Audio
