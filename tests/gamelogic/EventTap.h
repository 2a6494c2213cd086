#pragma once
// Keeps the events of a few names that reach the event manager, for tests of
// the game's processes on their own (without a logic). Queued events need a
// listener to be queued at all, so the tap listens before anything is sent.
#include <memory>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/EventRegistry.h"

namespace GameLogicView {
namespace Testing {

class EventTap {
public:
    explicit EventTap(const std::vector<const char*>& names) {
        Drain();
        for (const char* name : names) {
            EventSystem::EventManager::Get().AddListener(EventSystem::EventType(name), &registry,
                                                         [this](const EventSystem::IEvent& event) {
                                                             heard.push_back(event.GetData());
                                                             names_.push_back(event.GetType().name);
                                                             return false;
                                                         });
        }
    }
    ~EventTap() { Drain(); }
    EventTap(const EventTap&) = delete;
    EventTap& operator=(const EventTap&) = delete;

    // Dispatches what is queued.
    static void Tick() { EventSystem::SafeTickEventManager(); }
    static void Drain() {
        Tick();
        Tick();
    }

    size_t Count(const std::string& name) const {
        size_t count = 0;
        for (const std::string& heardName : names_) count += heardName == name ? 1 : 0;
        return count;
    }
    template <class T>
    std::vector<const T*> All(const std::string& name) const {
        std::vector<const T*> found;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (names_[i] != name) continue;
            if (const T* data = dynamic_cast<const T*>(heard[i].get())) found.push_back(data);
        }
        return found;
    }
    void Clear() {
        heard.clear();
        names_.clear();
    }

private:
    std::vector<EventSystem::IEventDataPtr> heard;
    std::vector<std::string> names_;
    EventSystem::EventRegistry registry;
};

}  // namespace Testing
}  // namespace GameLogicView
