#pragma once
// Small processes for the process-system tests.
#include <functional>
#include <string>
#include <vector>

#include "processes/IProcess.h"
#include "processes/ProcessManager.h"

namespace ProcessSystemTests {

using ProcessLog = std::vector<std::string>;

// Notes each initialisation and update in a shared log and runs an optional
// hook on each update.
class LoggingProcess : public ProcessSystem::IProcess {
public:
    LoggingProcess(std::string label, ProcessLog& log)
        : IProcess(ProcessSystem::PROCESS_GAME), label(std::move(label)), log(log) {}

    void OnInitialize() override { log.push_back(label + ".init"); }
    void OnUpdate(int) override {
        log.push_back(label);
        if (onUpdate) {
            onUpdate();
        }
    }

    std::function<void()> onUpdate;

private:
    std::string label;
    ProcessLog& log;
};

// Runs passes of `ms` until the process dies; the number of the pass in which
// it died, or 0 when it was still alive after `maxPasses`.
inline int PassOfDeath(ProcessSystem::ProcessManager& manager,
                       const ProcessSystem::IProcessPtr& process, int ms, int maxPasses = 1000) {
    for (int pass = 1; pass <= maxPasses; ++pass) {
        manager.UpdateProcesses(ms);
        if (process->IsDead()) {
            return pass;
        }
    }
    return 0;
}

}  // namespace ProcessSystemTests
