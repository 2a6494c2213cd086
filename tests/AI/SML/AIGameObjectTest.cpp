/*
 * Exercises the bot's machine stack with PlanStepMachine steps that write their Enter and Exit
 * calls into a shared trace, and with a TestBot whose default goal leaves a lone "Idle" machine.
 * Each test fills the stack, files a request through RequestStateMachineChange, and then either
 * calls ProcessRequests or lets UpdateStateMachines carry the request out. It then compares the
 * stack's names, the trace and the pending request. The fixture's World maps id 5 to the bot, so
 * router messages addressed to it arrive.
 */
#include <gtest/gtest.h>

#include "SmlTestSupport.h"

namespace {

using SmlTest::PlanStepMachine;
using SmlTest::TestBot;
using SmlTest::Trace;
using MachinePtr = std::shared_ptr<AI::StateMachine>;

// Names come in GetStack order, so the expectations read the last entry as the top: a push onto X,
// Y gives X, Y, N.
std::vector<std::string> Names(const AI::AIGameObject& bot) {
    std::vector<std::string> names;
    for (const MachinePtr& machine : bot.GetStack()) names.push_back(machine->GetName());
    return names;
}

class MachineStackTest : public ::testing::Test {
protected:
    void SetUp() override { world.Add(bot); }

    std::shared_ptr<PlanStepMachine> Make(const std::string& name) {
        return std::make_shared<PlanStepMachine>(&bot, name, &trace);
    }
    // Pushes in the given order, so the last name ends on top. Clearing the trace afterwards drops
    // the Enter lines the pushes wrote, leaving only what the request under test causes.
    void Fill(const std::vector<std::string>& names) {
        for (const std::string& name : names) bot.PushStateMachine(Make(name));
        trace.clear();
    }

    SmlTest::World world;
    Trace trace;
    TestBot bot{5, "Five", &trace};
};

// Queue puts N just above the bottom machine X, so it waits under Y and Z and nothing is entered;
// on a one-machine stack that place is the top, so N is entered. Requeue moves the top Z down to
// the same place, so Y becomes the top and is entered again. Reset keeps the stack and re-enters
// its top.
TEST_F(MachineStackTest, EveryRequestChangesTheStackAsFiled) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int request;
        bool withMachine;
        std::vector<std::string> after;
        Trace initialized;
    } cases[] = {
        {"reset", {"X", "Y", "Z"}, AI::REQUEST_RESET, false, {"X", "Y", "Z"}, {"Z:Enter(0)"}},
        {"replace", {"X", "Y", "Z"}, AI::REQUEST_REPLACE, true, {"X", "Y", "N"}, {"N:Enter(0)"}},
        {"replace on empty", {}, AI::REQUEST_REPLACE, true, {"N"}, {"N:Enter(0)"}},
        {"queue", {"X", "Y", "Z"}, AI::REQUEST_QUEUE, true, {"X", "N", "Y", "Z"}, {}},
        {"queue on one", {"X"}, AI::REQUEST_QUEUE, true, {"X", "N"}, {"N:Enter(0)"}},
        {"requeue", {"X", "Y", "Z"}, AI::REQUEST_REQUEUE, false, {"X", "Z", "Y"}, {"Y:Enter(0)"}},
        {"requeue one", {"X"}, AI::REQUEST_REQUEUE, false, {"X"}, {"X:Enter(0)"}},
        {"push", {"X", "Y"}, AI::REQUEST_PUSH, true, {"X", "Y", "N"}, {"N:Enter(0)"}},
        {"pop", {"X", "Y", "Z"}, AI::REQUEST_POP, false, {"X", "Y"}, {"Y:Enter(0)"}},
        {"pop the last", {"X"}, AI::REQUEST_POP, false, {"X"}, {}},
        {"default goal",
         {"X", "Y"},
         AI::REQUEST_DEFAULT_GOAL,
         false,
         {"Idle"},
         {"default goal", "Idle:Enter(0)"}},
        {"next in an empty plan",
         {"X"},
         AI::REQUEST_NEXT_IN_PLAN,
         false,
         {"Idle"},
         {"default goal", "Idle:Enter(0)"}},
    };
    // The same fixture bot serves every case, so the stack is cleared first and a fresh "N" is
    // built for each case that carries a machine.
    for (const Case& c : cases) {
        bot.ClearStack();
        Fill(c.before);
        bot.RequestStateMachineChange(c.withMachine ? Make("N") : nullptr, c.request);
        bot.ProcessRequests();
        EXPECT_EQ(Names(bot), c.after) << c.what;
        EXPECT_EQ(trace, c.initialized) << c.what;  // no Exit for what leaves the stack
        // Every case, including those that leave the stack as it was, must leave no request
        // pending.
        EXPECT_EQ(bot.GetPendingRequest(), AI::REQUEST_NONE) << c.what;
    }
}

// Steps through every integer from REQUEST_RESET to REQUEST_DEFAULT_GOAL. For each, the top
// machine posts one SCOPE_STATE message and one unscoped message, both 100 ms ahead. Only queue,
// which leaves the running top alone, keeps both waiting. Every other kind leaves just the
// unscoped one.
TEST_F(MachineStackTest, EveryRequestButQueueDropsTheBotsScopedMessages) {
    for (int request = AI::REQUEST_RESET; request <= AI::REQUEST_DEFAULT_GOAL; ++request) {
        bot.ClearStack();
        Fill({"X", "Y"});
        AI::StateMachine* top = bot.GetStateMachine();
        top->SendMsgDelayedToState(AI::SCOPE_STATE, 100, AI::MSG_TIMER_UP, 1, 0);
        top->SendMsgDelayedToState(AI::SCOPE_NONE, 100, AI::MSG_ATTACK_DELAY_OVER, 1, 0);
        // Only replace, queue and push carry a machine, matching the withMachine column of the
        // table above.
        const bool withMachine = request == AI::REQUEST_REPLACE || request == AI::REQUEST_QUEUE ||
                                 request == AI::REQUEST_PUSH;
        bot.RequestStateMachineChange(withMachine ? Make("N") : nullptr, request);
        bot.ProcessRequests();
        EXPECT_EQ(world.router.GetQueuedCount(), request == AI::REQUEST_QUEUE ? 2u : 1u)
            << "request " << request;
        // Removes the scoped message the queue case leaves behind; the unscoped one survives a
        // purge and goes when the clock moves on.
        world.router.PurgeMsgs(5);
        world.AdvanceTo(world.now + 1000);  // empties the queue for the next case
    }
}

// Both pushes are filed before processing, and only B ends on top of X: A is never pushed, since
// the later request takes the single pending slot.
TEST_F(MachineStackTest, ALaterRequestReplacesOneNotYetPerformed) {
    Fill({"X"});
    bot.RequestStateMachineChange(Make("A"), AI::REQUEST_PUSH);
    bot.RequestStateMachineChange(Make("B"), AI::REQUEST_PUSH);
    bot.ProcessRequests();
    EXPECT_EQ(Names(bot), (std::vector<std::string>{"X", "B"}));
}

// Restless files a reset from its state-0 Enter, and each reset re-enters the top, so every
// performed request files another. The push gives one Enter, and the update performs 20 resets,
// for 21; the next reset stays pending.
TEST_F(MachineStackTest, AtMostTwentyRequestsPerUpdate) {
    int enters = 0;
    class Restless : public AI::StateMachine {
    public:
        Restless(AI::AIGameObject* owner, int* enters) : StateMachine(owner, "R"), enters(enters) {}

    protected:
        bool States(AI::StateEvent event, const AI::Msg*, int state, int) override {
            if (event != AI::EVENT_ENTER || state != 0) return false;
            ++*enters;
            GetOwner()->RequestStateMachineChange(nullptr, AI::REQUEST_RESET);
            return true;
        }

    private:
        int* enters;
    };
    bot.PushStateMachine(std::make_shared<Restless>(&bot, &enters));
    EXPECT_EQ(enters, 1);
    bot.UpdateStateMachines();
    EXPECT_EQ(enters, 21);
    EXPECT_EQ(bot.GetPendingRequest(), AI::REQUEST_RESET);  // waits for the next frame
}

// With nothing on the stack, the update leaves the push pending instead of performing it.
TEST_F(MachineStackTest, RequestsWaitWhileTheStackIsEmpty) {
    bot.RequestStateMachineChange(Make("A"), AI::REQUEST_PUSH);
    bot.UpdateStateMachines();
    EXPECT_TRUE(bot.GetStack().empty());
    EXPECT_EQ(bot.GetPendingRequest(), AI::REQUEST_PUSH);
}

// Each step needs two updates: one moves it to state 1, the next asks for the following plan
// machine. After P3 the empty plan falls to the default goal, which clears the stack and pushes a
// fresh Idle.
TEST_F(MachineStackTest, APlanOfThreeMachinesEndsInTheDefaultGoal) {
    Fill({"Idle"});
    std::vector<MachinePtr> plan;
    for (const char* name : {"P1", "P2", "P3"}) {
        auto step = Make(name);
        // Each step moves to state 1 once, then asks for the next machine.
        step->onUpdate = [](PlanStepMachine& self) {
            if (self.GetState() == 0)
                self.SetState(1);
            else
                self.RequestNextInPlan();
        };
        plan.push_back(step);
    }
    bot.StartPlan(plan);
    for (int frame = 0; frame < 7; ++frame) bot.UpdateStateMachines();

    EXPECT_EQ(trace, (Trace{"P1:Enter(0)", "P1:Exit(0)", "P1:Enter(1)",  //
                            "P2:Enter(0)", "P2:Exit(0)", "P2:Enter(1)",  //
                            "P3:Enter(0)", "P3:Exit(0)", "P3:Enter(1)",  //
                            "default goal", "Idle:Enter(0)"}));
    EXPECT_EQ(Names(bot), (std::vector<std::string>{"Idle"}));
    EXPECT_TRUE(bot.GetPlan().empty());
    // The default goal ran once, so the updates after the plan ended did not call it again.
    EXPECT_EQ(bot.defaultGoals, 1);
}

// Skip asks for the next step from inside its own Enter. After a single update Last is already on
// top of Idle, so StartPlan pushes above the existing stack. Skip writes no trace, so only Last's
// Enter appears.
TEST_F(MachineStackTest, AnEnterHandlerMayGoOnWithThePlanAtOnce) {
    Fill({"Idle"});
    class Skip : public AI::StateMachine {
    public:
        using StateMachine::StateMachine;

    protected:
        bool States(AI::StateEvent event, const AI::Msg*, int state, int) override {
            if (event == AI::EVENT_ENTER && state == 0) RequestNextInPlan();
            return state == 0;
        }
    };
    auto last = Make("Last");
    bot.StartPlan({std::make_shared<Skip>(&bot, "Skip"), last});
    bot.UpdateStateMachines();
    EXPECT_EQ(Names(bot), (std::vector<std::string>{"Idle", "Last"}));
    EXPECT_EQ(trace, (Trace{"Last:Enter(0)"}));
}

// A name of up to 63 characters is kept; a 64-character one is replaced by "invalid_name".
TEST(AIGameObjectName, LongNamesAreRefused) {
    Trace trace;
    const std::string longest(63, 'a');
    EXPECT_EQ(TestBot(1, longest, &trace).GetName(), longest);
    EXPECT_EQ(TestBot(1, std::string(64, 'a'), &trace).GetName(), "invalid_name");
}

}  // namespace
