#pragma once
// Stand-ins for the app tests: a logic and a view that note what the main
// loop does to them, and a recorder of dispatched events.
#include <functional>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/EventRegistry.h"
#include "gamelogic/BaseGameLogic.h"
#include "gamelogic/IGameView.h"

namespace AppTests {

// Notes each frame's milliseconds; `duringUpdate` runs inside the update,
// before its event tick.
class NotingLogic : public GameLogicView::BaseGameLogic {
public:
    explicit NotingLogic(const GameLogicView::PerfSetting& setting) : BaseGameLogic(setting) {}

    void OnUpdate(int ms) override {
        updates.push_back(ms);
        if (duringUpdate) duringUpdate();
        BaseGameLogic::OnUpdate(ms, true);
    }

    std::vector<int> updates;
    std::function<void()> duringUpdate;
};

class NotingView : public GameLogicView::IGameView {
public:
    void OnAttach() override { ++attached; }
    void VOnUpdate(int ms) override { updates.push_back(ms); }
    void VOnRender(int ms) override { renders.push_back(ms); }

    int attached = 0;
    std::vector<int> updates;
    std::vector<int> renders;
};

// Notes the names of the events of the given types as they are dispatched;
// consumes none.
class EventRecorder {
public:
    explicit EventRecorder(const std::vector<EventSystem::EventType>& types) {
        for (const EventSystem::EventType& type : types) {
            EventSystem::EventManager::Get().AddListener(type, &registry,
                                                         [this](const EventSystem::IEvent& event) {
                                                             names.push_back(event.GetName());
                                                             events.push_back(&event);
                                                             if (onEvent) onEvent(event);
                                                             return false;
                                                         });
        }
    }

    std::vector<std::string> names;
    std::vector<const EventSystem::IEvent*> events;  // valid only inside onEvent
    std::function<void(const EventSystem::IEvent&)> onEvent;

private:
    EventSystem::EventRegistry registry;
};

// Empties both queues of the one event manager.
inline void DrainEvents() {
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
}

}  // namespace AppTests
