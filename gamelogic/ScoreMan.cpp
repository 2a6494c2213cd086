/*
 * Tracks how many flags each team still has to capture and declares a winner when exactly one
 * team's count reaches zero. OnFlagCaptured does nothing until SetLogic has linked a game logic,
 * and once that logic reports game over it ignores every later capture.
 */
#include "gamelogic/ScoreMan.h"

#include <memory>

#include "INI/IniFile.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/EndGameDelayProc.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

int32_t ScoreMan::ReadNumFlags(const std::string& configPath) {
    // Stays 3 unless GetValue writes a value from the file.
    int32_t numFlags = 3;
    Utility::IniFile(configPath).GetValue("FLAGMAN", "NumFlags", numFlags);
    return numFlags;
}

ScoreMan::ScoreMan(int32_t numFlags) {
    if (numFlags < 1) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ScoreMan::ScoreMan: NumFlags %d is below 1; a team wins with 1",
                                static_cast<int>(numFlags));
        numFlags = 1;
    }
    remaining[0] = numFlags;
    remaining[1] = numFlags;
}

void ScoreMan::OnFlagCaptured(uint8_t flagTeam) {
    if (logic == nullptr || logic->IsGameOver()) return;
    if (flagTeam == 0) {
        --remaining[1];
    } else if (flagTeam == 1) {
        --remaining[0];
    }
    const bool firstDone = remaining[0] == 0;
    const bool secondDone = remaining[1] == 0;
    // Returns while neither count is zero, and also once both are.
    if (firstDone == secondDone) return;
    // In a non-local game the counts still fall but nobody wins.
    if (!logic->IsLocalGame()) return;

    const uint8_t winner = firstDone ? 0 : 1;
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateTeamVictory(winner));
    logic->GetProcessManager().Attach(std::make_shared<EndGameDelayProc>(winner));
    // Set last: from here on the check at the top drops every capture.
    logic->SetGameOver(true);
}

}  // namespace GameLogicView
