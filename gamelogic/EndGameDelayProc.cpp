/*
 * Counts down the game-over delay once per update, then queues the game-over update carrying the
 * winner and kills itself.
 */
#include "gamelogic/EndGameDelayProc.h"

#include "INI/IniFile.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"

namespace GameLogicView {

int32_t EndGameDelayProc::ReadGameOverDelay(const std::string& configPath) {
    int32_t delay = 1000;
    Utility::IniFile(configPath).GetValue("LOGIC", "GameOverDelayTime", delay);
    return delay;
}

EndGameDelayProc::EndGameDelayProc(uint8_t winner, int32_t delayMs)
    : IProcess(ProcessSystem::PROCESS_GAME), winner(winner), remaining(delayMs) {}

void EndGameDelayProc::OnUpdate(int ms) {
    // Stops a second event from going out on updates after Kill.
    if (IsDead()) return;
    remaining -= ms;
    // With a delay of 1000 and 500 ms updates, remaining reaches 0 after two updates; the third
    // update fires.
    if (remaining >= 0) return;
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateGameOver(winner, 0));
    Kill();
}

}  // namespace GameLogicView
