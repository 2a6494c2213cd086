/*
 * Reads the HUD's tunables from one configuration file: ten keys of [VIEW] and the pouch capacity
 * of [LOGIC], each opened and read once per call.
 */
#include "Screens/HudTunables.h"

#include "INI/IniFile.h"

namespace GameLogicView {

HudTunables HudTunables::Read(const std::string& configPath) {
    const Utility::IniFile file(configPath);
    // t starts from the defaults declared in HudTunables, and each GetValue call below targets its
    // own field.
    HudTunables t;
    file.GetValue("VIEW", "HudBlockPts", t.blockPoints);
    file.GetValue("VIEW", "HudBlockStartScale", t.blockStartScale);
    file.GetValue("VIEW", "HudBlockEndScale", t.blockEndScale);
    file.GetValue("VIEW", "HudBlockStartAlpha", t.blockStartAlpha);
    file.GetValue("VIEW", "HudBlockEndAlpha", t.blockEndAlpha);
    file.GetValue("VIEW", "HudBlockRotationSpeed", t.blockRotationSpeed);
    file.GetValue("VIEW", "HudBlockMovingRotationSpeed", t.blockMovingRotationSpeed);
    file.GetValue("VIEW", "HudBlockMoveTime", t.blockMoveTime);
    // These two key names lack the Ms suffix that their fields carry.
    file.GetValue("VIEW", "ScoreFlagPulseTime", t.scoreFlagPulseTimeMs);
    file.GetValue("VIEW", "HudBatteryUpdateRepeatTime", t.batteryUpdateRepeatTimeMs);
    file.GetValue("LOGIC", "PouchSize", t.pouchSize);
    return t;
}

}  // namespace GameLogicView
