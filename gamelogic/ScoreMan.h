#pragma once
// Counts the flags each team still has to capture and ends the game when one
// team has captured enough: "LtVTeamVictory" at once, "LtVGameOver" after
// [LOGIC] GameOverDelayTime. A game without a local player (the one behind
// the menus) never ends by score.
#include <cstdint>
#include <string>

#include "gamelogic/FlagSettings.h"

namespace GameLogicView {

class VumbaGameLogic;

class ScoreMan {
public:
    // [FLAGMAN] NumFlags, read each time: default 3.
    static int32_t ReadNumFlags(const std::string& configPath = kGameConfigPath);

    // Both teams start with numFlags to capture. A count below 1 would end
    // the game wrongly or never: it is taken as 1, with a warning.
    explicit ScoreMan(int32_t numFlags = ReadNumFlags());

    void SetLogic(VumbaGameLogic* owner) { logic = owner; }
    VumbaGameLogic* GetLogic() const { return logic; }

    // A flag of flagTeam was captured: the other team has one less to take.
    void OnFlagCaptured(uint8_t flagTeam);

    // Flags the team still has to capture.
    int32_t GetRemaining(uint8_t team) const { return remaining[team == 0 ? 0 : 1]; }

private:
    VumbaGameLogic* logic = nullptr;
    int32_t remaining[2];
};

}  // namespace GameLogicView
