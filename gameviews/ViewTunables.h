#pragma once
// The view's tunables of Config/Config.ini, read once on first use. Tests
// replace them with Override.
#include <string>

namespace GameLogicView {

struct ViewTunables {
    // [LOGIC]
    int pouchSize = 5;
    int respawnDelayMs = 0;
    int invincibleMs = 0;
    unsigned unitBlockFadeTimeMs = 1000;
    // [VIEW]
    int deadPlayerDelayFadeTimeMs = 100;
    int deadPlayerFadeTimeMs = 100;
    int invincibleFlickerTimeMs = 250;
    float invincibleTransparency = 0.5f;
    // [BlockPicker]
    float pickDistance = 3.0f;
    float pickSphereIncrease = 0.5f;
    float pickZOffset = 3.0f;
    // [FLAGMAN]
    unsigned flagRespawnTimeMs = 0;
    // The last ms of a dropped flag's wait that count down over it; 0 shows none.
    unsigned flagRespawnDispTimeMs = 0;
    // Captures that win; the last one gets the victory cue, not a score cue.
    int numFlags = 3;

    static ViewTunables Read(const std::string& configPath);
    // The values of Config/Config.ini, read on the first call.
    static const ViewTunables& Get();
    // Replaces what Get returns (tests); Reset returns to the file's values.
    static void Override(const ViewTunables& tunables);
    static void Reset();
};

}  // namespace GameLogicView
