/*
 * Tests the message router. Each test drives a World's clock by hand and sends to bot 7, whose one
 * ScriptedMachine claims every message at its global level and records it with the clock at
 * handling. AdvanceTo sets the time and then runs the router's Update, so a delayed message
 * appears only once the clock has reached its due time. Messages can be scoped to the machine's
 * state or substate through a scope counter. MoveTo changes state and substate through the
 * machine's own dispatch, so scope changes happen as they would in play.
 */
#include <gtest/gtest.h>

#include "SmlTestSupport.h"

namespace {

using AI::MSG_ATTACK_DELAY_OVER;
using AI::MSG_CHANGE_STATE_DELAYED;
using AI::MSG_CHANGE_SUBSTATE_DELAYED;
using AI::MSG_TIMER_UP;
using AI::SCOPE_NONE;
using AI::SCOPE_STATE;
using AI::SCOPE_SUBSTATE;
using SmlTest::ScriptedMachine;
using SmlTest::TestBot;
using SmlTest::Trace;

// One bot (id 7) running one machine that handles every message at the global
// level and records it with the clock at delivery.
class MsgRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Add(bot);
        machine = std::make_shared<ScriptedMachine>(
            &bot, "M", nullptr,
            [this](ScriptedMachine& self, AI::StateEvent event, const AI::Msg* msg, int state,
                   int) {
                // Only the global call (state -1) claims a message. Each message is therefore
                // recorded once, though the substate and state levels are asked first.
                if (!msg || state != -1) return false;
                if (msg->id == MSG_CHANGE_STATE_DELAYED || msg->id == MSG_CHANGE_SUBSTATE_DELAYED)
                    return false;  // left to the common global level
                // The clock at handling is recorded, not the due time: a message due at 1250 and
                // first updated for at 1400 shows 1400.
                deliveries.push_back({msg->id, msg->data1, msg->data2, world.now, event});
                if (onMessage) onMessage(self, *msg);
                return true;
            });
        bot.PushStateMachine(machine);
    }

    // SendMsg takes, in this file's calls, the delay, id, receiver, sender, scope, scope counter,
    // two data values, the repeat flag and a last flag always false. Send fixes the receiver to 7
    // and the sender to 0.
    void Send(std::int64_t delay, std::uint32_t id, std::int32_t scope = SCOPE_NONE,
              std::int32_t counter = 0, std::int32_t data2 = 0, bool repeat = false) {
        world.router.SendMsg(delay, id, 7, 0, scope, counter, 1, data2, repeat, false);
    }

    // Brings the machine into (state, substate) through its own handlers; within
    // the current state only the substate changes.
    void MoveTo(int state, int substate) {
        // The state's branch runs for a new state or when no substate is asked for. Skipping
        // SetState when the state stays matters because setting the current state is a full
        // change. For example, MoveTo(2,1) from state 2 touches only the substate, so a
        // SCOPE_STATE message survives it.
        if (state != machine->GetState() || substate < 0) {
            machine->SetState(state);
            machine->Dispatch(AI::EVENT_UPDATE, nullptr);
        }
        if (substate >= 0) {
            machine->SetSubstate(substate);
            machine->Dispatch(AI::EVENT_UPDATE, nullptr);
        }
    }

    struct Delivery {
        std::uint32_t id;
        std::int32_t data1, data2;
        std::uint64_t at;
        AI::StateEvent event;
    };

    SmlTest::World world;
    TestBot bot{7, "Seven", nullptr};
    std::shared_ptr<ScriptedMachine> machine;
    std::vector<Delivery> deliveries;
    std::function<void(ScriptedMachine&, const AI::Msg&)> onMessage;
};

// With no delay the message is handled synchronously: the handler's SetState(3) has been performed
// by the time Send returns, and nothing waits in the queue.
TEST_F(MsgRouteTest, AnUndelayedMessageIsHandledBeforeSendReturns) {
    onMessage = [](ScriptedMachine& self, const AI::Msg&) { self.SetState(3); };
    Send(0, MSG_TIMER_UP);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(machine->GetState(), 3);  // the handler's change is already done
    EXPECT_EQ(world.router.GetQueuedCount(), 0u);
}

// Due at 1000 + 250 = 1250, so nothing arrives at 1249. It is handled at the first update at or
// past that time, and only once.
TEST_F(MsgRouteTest, ADelayedMessageWaitsUntilItIsDue) {
    world.now = 1000;
    Send(250, MSG_TIMER_UP);
    world.AdvanceTo(1249);
    EXPECT_TRUE(deliveries.empty());
    world.AdvanceTo(1400);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].at, 1400u);
    world.AdvanceTo(2000);
    EXPECT_EQ(deliveries.size(), 1u);
}

// The second send, made at 50 while the first waits, differs only in data2 and is not queued. The
// first is delivered at 100, its own due time, with data2 5.
TEST_F(MsgRouteTest, AWaitingDuplicateIsNotQueuedAgain) {
    Send(100, MSG_TIMER_UP, SCOPE_NONE, 0, /*data2*/ 5);
    world.now = 50;
    Send(100, MSG_TIMER_UP, SCOPE_NONE, 0, /*data2*/ 6);  // same keys, other data
    world.AdvanceTo(100);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].data2, 5);  // the first one wins, at its own time
    world.AdvanceTo(500);
    EXPECT_EQ(deliveries.size(), 1u);

    // Any differing key makes a message of its own.
    deliveries.clear();
    world.now = 1000;
    Send(10, MSG_TIMER_UP);
    Send(10, MSG_ATTACK_DELAY_OVER);                  // id
    Send(10, MSG_TIMER_UP, SCOPE_STATE, 0);           // scope
    Send(10, MSG_TIMER_UP, SCOPE_NONE, 1);            // scope counter
    Send(10, MSG_TIMER_UP, SCOPE_NONE, 0, 50, true);  // repeat flag
    world.router.SendMsg(10, MSG_TIMER_UP, 7, 3, SCOPE_NONE, 0, 1, 0, false, false);  // sender
    // Each of the last six sends differs from the first in one key, so all six are queued; data2
    // alone, as the first part shows, would not have been enough.
    EXPECT_EQ(world.router.GetQueuedCount(), 6u);
}

// Each case reinitialises the machine, moves to state 5 substate 1, and posts a message carrying
// the current counter of the chosen scope. A substate-scoped message dies when the substate
// changes; a state-scoped one survives that but dies with its state; an unscoped one survives
// both.
TEST_F(MsgRouteTest, AScopedMessageIsDroppedOnceItsStateOrSubstateIsLeft) {
    struct Case {
        const char* what;
        AI::MsgScope scope;
        int toState, toSubstate;
        bool delivered;
    } cases[] = {
        {"substate scope, substate changed", SCOPE_SUBSTATE, 5, 2, false},
        {"state scope, substate changed", SCOPE_STATE, 5, 2, true},
        {"state scope, state changed", SCOPE_STATE, 6, -1, false},
        {"no scope, state changed", SCOPE_NONE, 6, -1, true},
    };
    for (const Case& c : cases) {
        deliveries.clear();
        machine->Initialize();
        MoveTo(5, 1);
        // AdvanceTo takes an absolute time, so each case moves the clock on before sending,
        // keeping its message due after the previous case's clock.
        world.now += 1000;
        Send(100, MSG_TIMER_UP, c.scope, machine->GetScopeCounter(c.scope));
        MoveTo(c.toState, c.toSubstate);
        world.AdvanceTo(world.now + 100);
        EXPECT_EQ(deliveries.size(), c.delivered ? 1u : 0u) << c.what;
        // A dropped message is removed from the queue, not kept waiting.
        EXPECT_EQ(world.router.GetQueuedCount(), 0u) << c.what;
    }
}

// The last argument, 7, names the state to reach. Two state changes are counted, MoveTo's and the
// delayed one, so the message was not re-armed by 5000.
TEST_F(MsgRouteTest, ADelayedStateChangeIsSentOnceAndReachesTheStateItNames) {
    MoveTo(2, -1);
    machine->SendMsgDelayedToState(SCOPE_STATE, 300, MSG_CHANGE_STATE_DELAYED, 0, 7);
    world.AdvanceTo(299);
    EXPECT_EQ(machine->GetState(), 2);
    world.AdvanceTo(300);
    EXPECT_EQ(machine->GetState(), 7);
    EXPECT_EQ(world.router.GetQueuedCount(), 0u);  // not re-armed
    world.AdvanceTo(5000);
    EXPECT_EQ(machine->GetState(), 7);
    EXPECT_EQ(machine->GetStateChangeCount(), 2u);
}

// Moving between substates of state 2 keeps the state-scoped change alive. Once MoveTo leaves for
// state 8, the second change, aimed at 9, is dropped.
TEST_F(MsgRouteTest, ADelayedStateChangeSurvivesSubstateChangesButNotAStateChange) {
    MoveTo(2, -1);
    machine->SendMsgDelayedToState(SCOPE_STATE, 100, MSG_CHANGE_STATE_DELAYED, 0, 7);
    MoveTo(2, 1);
    MoveTo(2, 3);
    world.AdvanceTo(100);
    EXPECT_EQ(machine->GetState(), 7);

    machine->SendMsgDelayedToState(SCOPE_STATE, 100, MSG_CHANGE_STATE_DELAYED, 0, 9);
    MoveTo(8, -1);
    world.AdvanceTo(200);
    EXPECT_EQ(machine->GetState(), 8);
}

// A substate-scoped change moves state 4 to substate 2 without a state change.
TEST_F(MsgRouteTest, ADelayedSubstateChangeReachesItsSubstate) {
    MoveTo(4, 0);
    machine->SendMsgDelayedToState(SCOPE_SUBSTATE, 50, MSG_CHANGE_SUBSTATE_DELAYED, 0, 2);
    world.AdvanceTo(50);
    EXPECT_EQ(machine->GetState(), 4);
    EXPECT_EQ(machine->GetSubstate(), 2);
}

// With a 50 ms period and the clock stepping by 10, the message arrives at 50, 100 and 150, the
// last delivery before 160. Leaving state 1 ends its SCOPE_STATE scope, after which nothing more
// arrives and nothing waits.
TEST_F(MsgRouteTest, ARepeatingMessageIsReArmedWithItsPeriodUntilItsScopeEnds) {
    MoveTo(1, -1);
    machine->SendMsgDelayedToState(SCOPE_STATE, 50, MSG_TIMER_UP, 9, 50, /*repeat*/ true);
    for (std::uint64_t t = 10; t <= 160; t += 10) world.AdvanceTo(t);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].at, 50u);
    EXPECT_EQ(deliveries[1].at, 100u);
    EXPECT_EQ(deliveries[2].at, 150u);
    EXPECT_EQ(deliveries[0].data1, 1);  // what a repeat's handler sees
    EXPECT_EQ(deliveries[0].data2, 0);

    MoveTo(2, -1);
    world.AdvanceTo(400);
    EXPECT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(world.router.GetQueuedCount(), 0u);
}

// Three kinds of message have no machine to reach: bot 8 has none, id 99 is not in the world, and
// bot 7 is removed while its message waits. At time 10 all are dropped, so re-adding bot 7 and
// giving bot 8 a machine later brings nothing.
TEST_F(MsgRouteTest, MessagesWithoutAReceivingMachineVanish) {
    TestBot idle(8, "Eight", nullptr);  // no machines
    world.Add(idle);
    world.router.SendMsg(10, MSG_TIMER_UP, 8, 0, SCOPE_NONE, 0, 1, 0, false, false);
    world.router.SendMsg(10, MSG_TIMER_UP, 99, 0, SCOPE_NONE, 0, 1, 0, false, false);
    Send(10, MSG_ATTACK_DELAY_OVER);
    world.Remove(7);  // the bot goes while its message waits
    world.AdvanceTo(10);
    EXPECT_EQ(world.router.GetQueuedCount(), 0u);  // dropped, not kept for later

    world.Add(bot);
    idle.PushStateMachine(std::make_shared<ScriptedMachine>(&idle, "Late", nullptr));
    world.AdvanceTo(100);
    EXPECT_TRUE(deliveries.empty());
}

// Purging bot 7 removes its state- and substate-scoped messages but keeps its unscoped one and bot
// 8's scoped one, leaving 2. Bot 8 is not in this world, so only bot 7's unscoped message is
// delivered.
TEST_F(MsgRouteTest, PurgeDropsOnlyTheBotsScopedWaitingMessages) {
    Send(100, MSG_TIMER_UP, SCOPE_STATE, machine->GetScopeCounter(SCOPE_STATE));
    Send(100, MSG_ATTACK_DELAY_OVER, SCOPE_SUBSTATE, machine->GetScopeCounter(SCOPE_SUBSTATE));
    Send(100, AI::MSG_FIND_NEW_GUARD_POS);
    world.router.SendMsg(100, MSG_TIMER_UP, 8, 0, SCOPE_STATE, 0, 1, 0, false, false);
    world.router.PurgeMsgs(7);
    EXPECT_EQ(world.router.GetQueuedCount(), 2u);
    world.AdvanceTo(100);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].id, AI::MSG_FIND_NEW_GUARD_POS);
}

// W has no hook, so it claims nothing, and each copy shows up in its trace at state 0 and then at
// the global level.
TEST_F(MsgRouteTest, AMachineCopiesWhatItReceivesToItsCCReceiver) {
    Trace trace;
    TestBot watcher(9, "Nine", nullptr);
    world.Add(watcher);
    auto watching = std::make_shared<ScriptedMachine>(&watcher, "W", &trace);
    watcher.PushStateMachine(watching);
    watching->SetCCReceiver(7);  // a copy back to bot 7 must not copy again
    // Drops the Enter lines W wrote when pushed, leaving only the copies.
    trace.clear();

    machine->SetCCReceiver(9);
    world.router.SendMsg(0, MSG_TIMER_UP, 7, 0, SCOPE_NONE, 0, 4, 5, false, false);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].event, AI::EVENT_MESSAGE);
    // Bot 7 handles the original as a normal message, and bot 9 gets it as EVENT_CC_MESSAGE. With
    // one delivery recorded, bot 7 received no copy back.
    EXPECT_EQ(trace, (Trace{"W:CCMessage(0,-1)", "W:CCMessage(-1,-1)"}));
}

// A message sent by a handler while the router walks its queue at 10 is due at 10 + 30 = 40. It is
// not handled within the same walk: still one delivery at 39, two at 40.
TEST_F(MsgRouteTest, HandlersMaySendWhileTheQueueIsWalked) {
    onMessage = [this](ScriptedMachine&, const AI::Msg& msg) {
        if (msg.id == MSG_TIMER_UP) Send(30, MSG_ATTACK_DELAY_OVER);
    };
    Send(10, MSG_TIMER_UP);
    world.AdvanceTo(10);
    EXPECT_EQ(deliveries.size(), 1u);
    world.AdvanceTo(39);
    EXPECT_EQ(deliveries.size(), 1u);
    world.AdvanceTo(40);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].id, MSG_ATTACK_DELAY_OVER);
}

// The change-state message goes to bot 7 itself with no delay, naming state 6. It is handled at
// once, but the change it files waits until the outer handler returns: state 0 inside, 6
// afterwards.
TEST_F(MsgRouteTest, AnImmediateMessageFromInsideAHandlerChangesNothingMidHandler) {
    int stateAfterSend = -1;
    onMessage = [&](ScriptedMachine& self, const AI::Msg& msg) {
        if (msg.id != MSG_TIMER_UP) return;
        // Routed at once to this very machine: its change must wait.
        world.router.SendMsg(0, MSG_CHANGE_STATE_DELAYED, 7, 7, SCOPE_NONE, 0, 1, 6, false, false);
        stateAfterSend = self.GetState();
    };
    Send(0, MSG_TIMER_UP);
    EXPECT_EQ(stateAfterSend, 0);
    EXPECT_EQ(machine->GetState(), 6);
}

}  // namespace
