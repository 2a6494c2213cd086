/*
 * Tests the process system: wait, timed, repeating and functor processes, chains of followers, and
 * how the manager attaches, initialises, updates and detaches them over passes of fixed
 * milliseconds. The cases trace which pass each update, death or follower falls in. Several cases
 * change the manager from inside a running process's update. The helpers in ProcessTestSupport log
 * each initialisation and update, and count passes until a process dies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "processes/FunctorProcess.h"
#include "processes/IRepeatProcess.h"
#include "processes/ITimeProcess.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"
#include "tests/processes/ProcessTestSupport.h"

namespace {

using ProcessSystem::IProcessPtr;
using ProcessSystem::MakeFunctorProcess;
using ProcessSystem::ProcessManager;
using ProcessSystem::WaitProcess;
using ProcessSystemTests::LoggingProcess;
using ProcessSystemTests::PassOfDeath;
using ProcessSystemTests::ProcessLog;

TEST(ProcessTest, NewProcessState) {
    // A process is constructed active but uninitialised, unattached, alive and without a follower.
    WaitProcess wait(10);
    EXPECT_EQ(wait.GetType(), ProcessSystem::PROCESS_TIMED);
    EXPECT_TRUE(wait.IsActive());
    EXPECT_FALSE(wait.IsInitialized());
    EXPECT_FALSE(wait.IsAttached());
    EXPECT_FALSE(wait.IsDead());
    EXPECT_EQ(wait.GetNext(), nullptr);
    EXPECT_EQ(MakeFunctorProcess([] {})->GetType(), ProcessSystem::PROCESS_FUNCTOR);
}

TEST(WaitProcessTest, DiesInThePassWhereTheDelayIsReached) {
    struct Case {
        int delay;
        int step;
        int expectedPass;
    };
    // A wait dies in the first pass whose summed steps reach its delay: 200 by 16 needs 13 passes
    // (208 ms), since 12 give only 192; 17 by 16 needs a second pass (32 ms); a zero or negative
    // delay dies in pass 1.
    const std::vector<Case> cases = {
        {200, 16, 13},  // 208 ms
        {0, 16, 1},    {16, 16, 1}, {17, 16, 2}, {-5, 1, 1},
    };
    for (const auto& c : cases) {
        ProcessManager manager;
        auto wait = std::make_shared<WaitProcess>(c.delay);
        manager.Attach(wait);
        EXPECT_EQ(PassOfDeath(manager, wait, c.step), c.expectedPass)
            << c.delay << " ms by " << c.step;
        // It leaves the list at the end of the pass in which it died.
        EXPECT_FALSE(manager.HasProcesses());
        EXPECT_FALSE(wait->IsAttached());
    }
}

// A chain wait(32) -> call A -> wait(16) -> call B, at 16 ms per pass: each
// follower joins at the end of the pass in which its head died.
TEST(ProcessChainTest, FollowersRunOnePassAfterTheirHeadDies) {
    ProcessManager manager;
    int pass = 0;
    std::vector<int> callA;
    std::vector<int> callB;
    // Pass 2 reaches 32 ms and kills the head, so A joins at the end of pass 2 and runs in pass 3.
    // The inner wait then joins, dies in pass 4 and hands over to B, which runs in pass 5.
    auto head = std::make_shared<WaitProcess>(32);
    head->SetNext(MakeFunctorProcess([&] { callA.push_back(pass); }))
        ->SetNext(std::make_shared<WaitProcess>(16))
        ->SetNext(MakeFunctorProcess([&] { callB.push_back(pass); }));
    manager.Attach(head);

    for (pass = 1; pass <= 8; ++pass) {
        manager.UpdateProcesses(16);
    }
    EXPECT_EQ(callA, (std::vector<int>{3}));
    EXPECT_EQ(callB, (std::vector<int>{5}));
    EXPECT_FALSE(manager.HasProcesses());
}

TEST(ProcessChainTest, FunctorRunsBoundMemberOnce) {
    struct Player {
        int unlocks = 0;
        void Unlock(int amount) { unlocks += amount; }
    } player;
    ProcessManager manager;
    // The zero wait dies in pass 1, so the bound call runs in pass 2; two more passes show it is
    // not repeated.
    auto wait = std::make_shared<WaitProcess>(0);
    wait->SetNext(MakeFunctorProcess(std::bind(&Player::Unlock, &player, 2)));
    manager.Attach(wait);
    for (int i = 0; i < 4; ++i) {
        manager.UpdateProcesses(16);
    }
    EXPECT_EQ(player.unlocks, 2);
}

TEST(ProcessChainTest, KillAndClearNextDropsTheChain) {
    ProcessManager manager;
    bool called = false;
    auto head = std::make_shared<WaitProcess>(100);
    // Only a weak reference is kept here, so once the head drops its follower nothing else holds
    // it and it expires.
    std::weak_ptr<ProcessSystem::IProcess> follower =
        head->SetNext(MakeFunctorProcess([&] { called = true; }));
    manager.Attach(head);
    manager.UpdateProcesses(16);

    head->KillAndClearNext();
    EXPECT_TRUE(follower.expired());
    manager.UpdateProcesses(16);
    manager.UpdateProcesses(16);
    EXPECT_FALSE(called);
    EXPECT_FALSE(manager.HasProcesses());
}

TEST(ProcessChainTest, KilledBetweenPassesLeavesWithoutAnUpdate) {
    ProcessManager manager;
    ProcessLog log;
    auto process = std::make_shared<LoggingProcess>("p", log);
    auto next = std::make_shared<LoggingProcess>("next", log);
    process->SetNext(next);
    manager.Attach(process);
    manager.UpdateProcesses(16);
    // The kill lands between passes: pass 2 gives p no update, and its follower joins at the end
    // of pass 2, so "next" is initialised and updated once, in pass 3.
    process->Kill();
    manager.UpdateProcesses(16);
    manager.UpdateProcesses(16);
    EXPECT_EQ(log, (ProcessLog{"p.init", "p", "next.init", "next"}));
}

TEST(ITimeProcessTest, FractionRisesToOneAndTheProcessDies) {
    struct Recorder : ProcessSystem::ITimeProcess {
        explicit Recorder(int duration) : ITimeProcess(duration) {}
        void OnUpdate(int ms) override {
            ITimeProcess::OnUpdate(ms);
            fractions.push_back(GetFraction());
        }
        std::vector<float> fractions;
    };
    struct Case {
        int duration;
        int step;
        std::vector<float> expected;
    };
    // 100 by 60 records 0.6 and then 1.0, because 120 ms over 100 is capped; a zero duration
    // reaches 1.0 and dies in the first pass. The pass of death equals the number of fractions
    // recorded.
    const std::vector<Case> cases = {
        {0, 16, {1.0f}},
        {1000, 250, {0.25f, 0.5f, 0.75f, 1.0f}},
        {100, 60, {0.6f, 1.0f}},  // capped at 1
    };
    for (const auto& c : cases) {
        ProcessManager manager;
        auto timed = std::make_shared<Recorder>(c.duration);
        manager.Attach(timed);
        EXPECT_EQ(PassOfDeath(manager, timed, c.step), static_cast<int>(c.expected.size()));
        EXPECT_EQ(timed->fractions, c.expected) << c.duration << " ms by " << c.step;
        EXPECT_FALSE(manager.HasProcesses());
    }
}

TEST(IRepeatProcessTest, FiresEveryFourthUpdateOfThirtyMsAndNeverDies) {
    struct Ticker : ProcessSystem::IRepeatProcess {
        Ticker() : IRepeatProcess(100) {}
        void OnUpdate(int ms) override {
            IRepeatProcess::OnUpdate(ms);
            fired.push_back(TakeFired());
        }
        std::vector<bool> fired;
    };
    ProcessManager manager;
    auto ticker = std::make_shared<Ticker>();
    manager.Attach(ticker);
    // A cap of 12 passes with a result of 0 means the repeating process is still alive after all
    // of them.
    EXPECT_EQ(PassOfDeath(manager, ticker, 30, 12), 0);
    std::vector<bool> expected(12, false);
    // 30, 60, 90 and 120 ms reach 100 on the fourth update; the 20 ms overshoot is dropped, so the
    // next firing again needs four updates (indices 7 and 11, not 6).
    expected[3] = expected[7] = expected[11] = true;  // 120 ms, then again from 0
    EXPECT_EQ(ticker->fired, expected);
    // TakeFired already returned the flag from the last update, and taking it clears it.
    EXPECT_FALSE(ticker->TakeFired());
    EXPECT_TRUE(manager.HasProcesses());
}

using ProcessManagerTest = ::testing::Test;

TEST_F(ProcessManagerTest, InitialiseOnceRightBeforeTheFirstUpdate) {
    ProcessManager manager;
    ProcessLog log;
    auto a = std::make_shared<LoggingProcess>("a", log);
    auto b = std::make_shared<LoggingProcess>("b", log);
    manager.Attach(a);
    manager.Attach(b);
    manager.UpdateProcesses(16);
    manager.UpdateProcesses(16);
    // Each process is initialised once, in attach order, immediately before its first update; the
    // second pass logs updates only.
    EXPECT_EQ(log, (ProcessLog{"a.init", "a", "b.init", "b", "a", "b"}));
    EXPECT_TRUE(a->IsInitialized());
}

TEST_F(ProcessManagerTest, AttachedTwiceIsUpdatedTwiceAndDetachedAtOnce) {
    ProcessManager manager;
    ProcessLog log;
    auto p = std::make_shared<LoggingProcess>("p", log);
    manager.Attach(p);
    manager.Attach(p);
    manager.UpdateProcesses(16);
    // Two attachments mean two updates per pass but only one initialisation.
    EXPECT_EQ(log, (ProcessLog{"p.init", "p", "p"}));

    // One Detach removes both entries; null is ignored by Attach and by Detach.
    manager.Detach(p);
    EXPECT_FALSE(manager.HasProcesses());
    EXPECT_FALSE(p->IsAttached());
    manager.Attach(nullptr);
    manager.Detach(nullptr);
    EXPECT_FALSE(manager.HasProcesses());
    log.clear();
    manager.UpdateProcesses(16);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProcessManagerTest, ProcessAttachedDuringAPassRunsInThatPass) {
    ProcessManager manager;
    ProcessLog log;
    auto spawner = std::make_shared<LoggingProcess>("spawner", log);
    auto child = std::make_shared<LoggingProcess>("child", log);
    // The child is attached while the spawner is being updated and is still initialised and
    // updated later in that same pass.
    spawner->onUpdate = [&] {
        if (!child->IsAttached()) {
            manager.Attach(child);
        }
    };
    manager.Attach(spawner);
    manager.UpdateProcesses(16);
    EXPECT_EQ(log, (ProcessLog{"spawner.init", "spawner", "child.init", "child"}));
}

// Processes a, b, c in that order; during b's update someone detaches. The
// detached are updated no more and the pass carries on safely.
TEST_F(ProcessManagerTest, DetachDuringAPassIsSafe) {
    struct Case {
        const char* what;
        std::vector<int> detached;  // 0 a, 1 b, 2 c; -1 DetachAll
        ProcessLog firstPass;
        ProcessLog secondPass;
    };
    // A process detached before its turn is skipped in that pass, and one that has already run
    // simply stops from the next pass. DetachAll from b leaves c unrun and nothing in the second
    // pass.
    const std::vector<Case> cases = {
        {"itself", {1}, {"a", "b", "c"}, {"a", "c"}},
        {"a later one", {2}, {"a", "b"}, {"a", "b"}},
        {"an earlier one", {0}, {"a", "b", "c"}, {"b", "c"}},
        {"everything", {-1}, {"a", "b"}, {}},
    };
    for (const auto& c : cases) {
        ProcessManager manager;
        ProcessLog log;
        std::vector<std::shared_ptr<LoggingProcess>> list;
        for (const char* label : {"a", "b", "c"}) {
            list.push_back(std::make_shared<LoggingProcess>(label, log));
            manager.Attach(list.back());
        }
        // The first pass only initialises and updates everything, so the log is cleared and the
        // hook is set afterwards.
        manager.UpdateProcesses(16);  // past the initialisations
        log.clear();
        bool done = false;
        // done makes the hook detach only once, so the second pass shows the lasting state, not a
        // repeated detach.
        list[1]->onUpdate = [&] {
            if (done) {
                return;
            }
            done = true;
            for (int index : c.detached) {
                if (index < 0) {
                    manager.DetachAll();
                } else {
                    manager.Detach(list[index]);
                }
            }
        };
        std::weak_ptr<LoggingProcess> watch = list[1];

        manager.UpdateProcesses(16);
        EXPECT_EQ(log, c.firstPass) << c.what;
        log.clear();
        manager.UpdateProcesses(16);
        EXPECT_EQ(log, c.secondPass) << c.what;
        for (int index : c.detached) {
            if (index >= 0) {
                EXPECT_FALSE(list[index]->IsAttached()) << c.what;
            }
        }
        // After the test's own reference is reset, an expired watch proves the manager dropped its
        // reference to the detached process.
        if (c.detached.front() == 1 || c.detached.front() == -1) {
            list[1].reset();
            EXPECT_TRUE(watch.expired()) << c.what << ": the list still holds it";
        }
    }
}

TEST_F(ProcessManagerTest, DetachedWhileDyingLeavesNoFollower) {
    ProcessManager manager;
    ProcessLog log;
    auto p = std::make_shared<LoggingProcess>("p", log);
    p->SetNext(std::make_shared<LoggingProcess>("next", log));
    // Killed and detached within its own update: the follower never joins and is never
    // initialised.
    p->onUpdate = [&] {
        p->Kill();
        manager.Detach(p);
    };
    manager.Attach(p);
    manager.UpdateProcesses(16);
    manager.UpdateProcesses(16);
    EXPECT_EQ(log, (ProcessLog{"p.init", "p"}));
    EXPECT_FALSE(manager.HasProcesses());
}

TEST_F(ProcessManagerTest, DestructorDetachesEverything) {
    auto p = std::make_shared<WaitProcess>(100);
    {
        ProcessManager manager;
        manager.Attach(p);
        EXPECT_TRUE(p->IsAttached());
    }
    // Leaving the scope destroys the manager, which detaches p and releases its reference, so the
    // use count falls back to 1.
    EXPECT_FALSE(p->IsAttached());
    EXPECT_EQ(p.use_count(), 1);
}

}  // namespace
