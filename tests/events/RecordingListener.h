#pragma once
// A listener for the event-manager tests: notes its name in a shared log when
// offered an event, optionally runs a hook, and consumes the event when told.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/IEventListener.h"

namespace EventSystemTests {

using EventLog = std::vector<std::string>;

class RecordingListener : public EventSystem::IEventListener {
public:
    RecordingListener(std::string label, EventLog& log, bool consumes = false)
        : label(std::move(label)), log(log), consumes(consumes) {}

    const char* GetName() const override { return label.c_str(); }

    bool HandleEvent(const EventSystem::IEvent& event) override {
        log.push_back(label);
        if (onEvent) {
            onEvent(event);
        }
        return consumes;
    }

    std::function<void(const EventSystem::IEvent&)> onEvent;

private:
    std::string label;
    EventLog& log;
    bool consumes;
};

inline std::shared_ptr<RecordingListener> MakeListener(const std::string& label, EventLog& log,
                                                       bool consumes = false) {
    return std::make_shared<RecordingListener>(label, log, consumes);
}

// Every test starts and ends with both queues of the one manager empty.
class EventManagerFixture : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    static void Drain() {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }
    EventSystem::EventManager& manager = EventSystem::EventManager::Get();
};

}  // namespace EventSystemTests
