#include "gamelogic/BaseGameLogic.h"

#include <algorithm>

#include "events/EventManager.h"

namespace GameLogicView {

BaseGameLogic::BaseGameLogic(const PerfSetting& perfSetting) : perfSetting(perfSetting) {}

BaseGameLogic::~BaseGameLogic() {
    // Views go first, then the processes (members are destroyed in reverse).
    views.clear();
}

bool BaseGameLogic::QueueEvent(const std::shared_ptr<EventSystem::IEvent>& event) {
    return EventSystem::SafeQueueEventPtr(event);
}

void BaseGameLogic::AddView(const std::shared_ptr<IGameView>& view) {
    if (!view) return;
    views.push_back(view);
    view->SetViewId(nextViewId);
    view->OnAttach();
    ++nextViewId;
}

void BaseGameLogic::RemoveView(const std::shared_ptr<IGameView>& view) {
    views.remove(view);
}

void BaseGameLogic::RemoveView(uint32_t viewId) {
    views.remove_if(
        [viewId](const std::shared_ptr<IGameView>& view) { return view->GetViewId() == viewId; });
}

void BaseGameLogic::OnUpdate(int ms, bool runProcesses) {
    if (runProcesses) processManager.UpdateProcesses(ms);
    EventSystem::SafeTickEventManager();
    // A copy, so that a view may attach or detach views during its update.
    const std::list<std::shared_ptr<IGameView>> current = views;
    for (const std::shared_ptr<IGameView>& view : current) view->VOnUpdate(ms);
}

}  // namespace GameLogicView
