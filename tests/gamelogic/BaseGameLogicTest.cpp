/*
 * Checks BaseGameLogic's view bookkeeping and frame order. Test views and processes append lines
 * to a shared journal vector, so the order of calls becomes a list of strings that can be
 * compared. FrameLogic is a minimal logic whose OnUpdate passes on a flag that decides whether
 * processes run. The tests expect view ids to keep rising across removal, each frame to run
 * processes before views in attach order, and an event queued by a process to reach its listener
 * before any view updates.
 */
#include "gamelogic/BaseGameLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "processes/IProcess.h"

namespace GameLogicView {
namespace {

// Writes one line per call into a shared journal, so tests see the order.
class JournalView : public IGameView {
public:
    // The journal is held by reference. Each test declares it before the logic, so it outlives the
    // views the logic keeps.
    JournalView(std::vector<std::string>& journal, std::string name)
        : journal(journal), name(std::move(name)) {}
    void OnAttach() override {
        // GetViewId is read inside OnAttach, so AddView must assign the id before calling
        // OnAttach. The attach-order test depends on this.
        journal.push_back(name + " attached as " + std::to_string(GetViewId()));
    }
    void VOnUpdate(int) override { journal.push_back(name + " update"); }
    void VOnRender(int) override {}

private:
    std::vector<std::string>& journal;
    std::string name;
};

class JournalProcess : public ProcessSystem::IProcess {
public:
    explicit JournalProcess(std::vector<std::string>& journal)
        : IProcess(ProcessSystem::PROCESS_GAME), journal(journal) {}
    // Logging ms shows that the frame's delta reaches processes unchanged.
    void OnUpdate(int ms) override { journal.push_back("process " + std::to_string(ms)); }

private:
    std::vector<std::string>& journal;
};

// A payload-less event that the frame test queues from a process.
class PingEvent : public EventSystem::IEvent {
public:
    // Carries no data, so Serialise writes nothing and Deserialise returns a fresh ping.
    PingEvent() : IEvent(StaticType(), nullptr) {}
    static const EventSystem::EventType& StaticType() {
        static const EventSystem::EventType type("TestPingFromProcess");
        return type;
    }
    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override {
        return out;
    }
    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer&) override {
        return std::make_shared<PingEvent>();
    }
};

class PingProcess : public ProcessSystem::IProcess {
public:
    explicit PingProcess(std::vector<std::string>& journal)
        : IProcess(ProcessSystem::PROCESS_GAME), journal(journal) {}
    // The event is queued, not triggered, so the listener runs only when the manager's queue is
    // ticked. The third test expects that tick between the process updates and the view updates of
    // one OnUpdate.
    void OnUpdate(int) override {
        journal.push_back("process queues");
        EventSystem::SafeQueueEvent(new PingEvent());
    }

private:
    std::vector<std::string>& journal;
};

class FrameLogic : public BaseGameLogic {
public:
    FrameLogic() : BaseGameLogic(PerfSetting{1, 1}) {}
    // The flag lets a test skip process updates for one frame without detaching the process.
    void OnUpdate(int ms) override { BaseGameLogic::OnUpdate(ms, runProcesses); }
    bool runProcesses = true;
};

// Removing view a and attaching it again gives it id 3, not 1: ids keep rising for the life of the
// logic. A fresh logic reports state 0 and the perf setting value it was built with.
TEST(BaseGameLogicTest, ViewsGetIdsInAttachOrderForTheLifeOfTheLogic) {
    std::vector<std::string> journal;
    FrameLogic logic;
    auto first = std::make_shared<JournalView>(journal, "a");
    auto second = std::make_shared<JournalView>(journal, "b");
    logic.AddView(first);
    logic.AddView(second);
    logic.RemoveView(first);
    logic.AddView(first);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a attached as 1", "b attached as 2", "a attached as 3"}));
    EXPECT_EQ(logic.GetState(), 0);
    EXPECT_EQ(logic.GetPerfSetting().value, 1);
}

TEST(BaseGameLogicTest, FrameRunsProcessesThenViewsInAttachOrder) {
    std::vector<std::string> journal;
    FrameLogic logic;
    logic.AddView(std::make_shared<JournalView>(journal, "a"));
    logic.AddView(std::make_shared<JournalView>(journal, "b"));
    logic.GetProcessManager().Attach(std::make_shared<JournalProcess>(journal));
    // Drops the attach lines so only the frame's own lines are compared.
    journal.clear();

    logic.OnUpdate(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"process 16", "a update", "b update"}));

    journal.clear();
    // With processes off, the attached process is not updated but the views still are, in attach
    // order.
    logic.runProcesses = false;
    logic.OnUpdate(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"a update", "b update"}));
}

TEST(BaseGameLogicTest, EventsQueuedByProcessesReachListenersBeforeTheViews) {
    std::vector<std::string> journal;
    // The listener registered below appends "ping handled" and returns false.
    EventSystem::EventRegistry registry;
    EventSystem::EventManager::Get().AddListener(PingEvent::StaticType(), &registry,
                                                 [&journal](const EventSystem::IEvent&) {
                                                     journal.push_back("ping handled");
                                                     return false;
                                                 });
    FrameLogic logic;
    logic.AddView(std::make_shared<JournalView>(journal, "a"));
    logic.GetProcessManager().Attach(std::make_shared<PingProcess>(journal));
    journal.clear();

    logic.OnUpdate(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"process queues", "ping handled", "a update"}));
}

// Removing a view by its id works like removing it by pointer and leaves no views.
TEST(BaseGameLogicTest, RemoveViewById) {
    std::vector<std::string> journal;
    FrameLogic logic;
    auto view = std::make_shared<JournalView>(journal, "a");
    logic.AddView(view);
    logic.RemoveView(view->GetViewId());
    EXPECT_TRUE(logic.GetViews().empty());
}

}  // namespace
}  // namespace GameLogicView
