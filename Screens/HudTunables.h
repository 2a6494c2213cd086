#pragma once
// The HUD's tunables of Config/Config.ini ([VIEW], and the pouch capacity
// of [LOGIC]), read once per configuration file.
#include <string>

namespace GameLogicView {

struct HudTunables {
    // [VIEW]
    std::string blockPoints;  // HudBlockPts: pairs "x y" of the pouch curve
    float blockStartScale = 1.0f;
    float blockEndScale = 1.0f;
    float blockStartAlpha = 1.0f;
    float blockEndAlpha = 1.0f;
    float blockRotationSpeed = 1.0f;
    float blockMovingRotationSpeed = 1.0f;
    float blockMoveTime = 1.0f;
    int scoreFlagPulseTimeMs = 1000;
    int batteryUpdateRepeatTimeMs = 4000;
    // [LOGIC]
    int pouchSize = 5;

    static HudTunables Read(const std::string& configPath);
};

}  // namespace GameLogicView
