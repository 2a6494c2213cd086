#pragma once
// The pause between a team's victory and the end of the game: once the delay
// has passed it queues "LtVGameOver" with the winner and ends.
#include <cstdint>
#include <string>

#include "gamelogic/FlagSettings.h"
#include "processes/IProcess.h"

namespace GameLogicView {

class EndGameDelayProc : public ProcessSystem::IProcess {
public:
    // [LOGIC] GameOverDelayTime in ms, read each time: default 1000.
    static int32_t ReadGameOverDelay(const std::string& configPath = kGameConfigPath);

    EndGameDelayProc(uint8_t winner, int32_t delayMs = ReadGameOverDelay());

    // The event goes out on the first update after the delay has been
    // exceeded; exactly the delay is not enough.
    void OnUpdate(int ms) override;

    uint8_t GetWinner() const { return winner; }

private:
    uint8_t winner;
    int32_t remaining;
};

}  // namespace GameLogicView
