#pragma once
// Runs the bots once per logic frame. Creating it creates the AI manager;
// destroying it deletes the manager.
#include "processes/IProcess.h"

namespace AI {

class AIProcess : public ProcessSystem::IProcess {
public:
    AIProcess();
    ~AIProcess() override;
    AIProcess(const AIProcess&) = delete;
    AIProcess& operator=(const AIProcess&) = delete;

    void OnUpdate(int ms) override;
};

}  // namespace AI
