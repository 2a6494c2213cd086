/*
 * Loads the bomb tunables from the ini file. Get reads them once on first use and keeps the result
 * in a function-local static, so later edits to the file are not seen. The spawn period is read
 * afresh on each call.
 */
#include "gamelogic/BombSettings.h"

#include "INI/IniFile.h"

namespace GameLogicView {

BombSettings BombSettings::Read(const std::string& configPath) {
    BombSettings settings;
    const Utility::IniFile file(configPath);
    file.GetValue("LOGIC", "BombEffectRadius", settings.effectRadius);
    file.GetValue("LOGIC", "BombImpulse", settings.impulse);
    file.GetValue("LOGIC", "BombVelocityAdd", settings.velocityAdd);
    file.GetValue("LOGIC", "BombMinVelAdd", settings.minVelocityAdd);
    file.GetValue("LOGIC", "BombDistToChain", settings.distanceToChain);
    file.GetValue("LOGIC", "BombChainExplodeDelay", settings.chainExplodeDelay);
    file.GetValue("LOGIC", "BombKillRadius", settings.killRadius);
    file.GetValue("LOGIC", "BombDeathVelFactor", settings.deathVelocityFactor);
    file.GetValue("Bombs", "MaxBombs", settings.maxBombs);
    return settings;
}

const BombSettings& BombSettings::Get() {
    static const BombSettings settings = Read();
    return settings;
}

int32_t ReadBombSpawnPeriodSeconds(uint32_t code, bool overrideFlag,
                                   const std::string& configPath) {
    // Spawner code 158 reads the key "158"; with overrideFlag set, every spawner reads "override".
    const std::string key = overrideFlag ? "override" : std::to_string(code);
    int32_t seconds = 10;
    Utility::IniFile(configPath).GetValue("Bombs", key, seconds);
    return seconds;
}

}  // namespace GameLogicView
