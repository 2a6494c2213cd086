#pragma once
// The tunables of bombs: [LOGIC] Bomb* keys for what an explosion does and
// [Bombs] for the spawners.
#include <cstdint>
#include <string>

#include "gamelogic/FlagSettings.h"

namespace GameLogicView {

struct BombSettings {
    float effectRadius = 3.0f;         // [LOGIC] BombEffectRadius: reach over blocks
    float impulse = 3.0f;              // [LOGIC] BombImpulse
    float velocityAdd = 3.0f;          // [LOGIC] BombVelocityAdd
    float minVelocityAdd = 3.0f;       // [LOGIC] BombMinVelAdd
    float distanceToChain = 3.0f;      // [LOGIC] BombDistToChain
    int32_t chainExplodeDelay = 150;   // [LOGIC] BombChainExplodeDelay, ms per chain step
    float killRadius = 3.0f;           // [LOGIC] BombKillRadius: reach over players
    float deathVelocityFactor = 3.0f;  // [LOGIC] BombDeathVelFactor
    int32_t maxBombs = 1;              // [Bombs] MaxBombs: live bombs per spawner

    // A missing key keeps its default.
    static BombSettings Read(const std::string& configPath = kGameConfigPath);
    // Read from the game's configuration on first use and kept.
    static const BombSettings& Get();
};

// The period of a spawner in seconds: [Bombs] "override" when the game runs
// behind the menus, otherwise the key named by the spawner's bitmap code
// ("157" to "160"); 10 when the key is missing.
int32_t ReadBombSpawnPeriodSeconds(uint32_t code, bool overrideFlag,
                                   const std::string& configPath = kGameConfigPath);

}  // namespace GameLogicView
