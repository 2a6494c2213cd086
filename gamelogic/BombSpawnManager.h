#pragma once
// The level's bomb spawners; the spawning and the explosions join with the
// bomb rules.
#include <cstdint>

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class BombSpawnManager {
public:
    // overrideFlag: the game has no local player (it runs behind the menus).
    explicit BombSpawnManager(bool overrideFlag) : overrideFlag(overrideFlag) {}

    void SetProcessManager(ProcessSystem::ProcessManager* processes) { processManager = processes; }
    bool GetOverrideFlag() const { return overrideFlag; }

private:
    bool overrideFlag;
    ProcessSystem::ProcessManager* processManager = nullptr;
};

}  // namespace GameLogicView
