#pragma once
// The frame every logic shares: a process list, a state word and the attached
// views. The local game derives VumbaGameLogic from it; a network client
// replaces the logic by a proxy that derives from it too.
#include <cstdint>
#include <list>
#include <memory>

#include "events/IEvent.h"
#include "gamelogic/IGameView.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

// [CONSOLE] ShowPerfMon as the main loop read it: whether the key was found
// and its value. Every logic keeps a copy.
struct PerfSetting {
    int32_t found = 0;
    int32_t value = 0;
};

class BaseGameLogic {
public:
    explicit BaseGameLogic(const PerfSetting& perfSetting);
    virtual ~BaseGameLogic();
    BaseGameLogic(const BaseGameLogic&) = delete;
    BaseGameLogic& operator=(const BaseGameLogic&) = delete;

    // One logic frame.
    virtual void OnUpdate(int ms) = 0;
    virtual void StartLevel() {}
    // Hands the event to the event manager's queue; true when it was queued.
    virtual bool QueueEvent(const std::shared_ptr<EventSystem::IEvent>& event);

    // Appends the view, gives it the next view id (1, 2, 3, ...) and calls
    // its OnAttach.
    void AddView(const std::shared_ptr<IGameView>& view);
    // Removes every entry that holds this view.
    void RemoveView(const std::shared_ptr<IGameView>& view);
    void RemoveView(uint32_t viewId);

    const std::list<std::shared_ptr<IGameView>>& GetViews() const { return views; }
    ProcessSystem::ProcessManager& GetProcessManager() { return processManager; }
    int32_t GetState() const { return state; }
    const PerfSetting& GetPerfSetting() const { return perfSetting; }

protected:
    // Processes (when runProcesses is set), one event tick, then every view.
    void OnUpdate(int ms, bool runProcesses);
    void SetState(int32_t newState) { state = newState; }

private:
    PerfSetting perfSetting;
    ProcessSystem::ProcessManager processManager;
    int32_t state = 0;
    std::list<std::shared_ptr<IGameView>> views;
    uint32_t nextViewId = 1;
};

}  // namespace GameLogicView
