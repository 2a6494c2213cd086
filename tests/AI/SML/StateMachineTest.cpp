/*
 * Tests one StateMachine with no owner through ScriptedMachine, whose trace line
 * "Name:Event(state,substate)" shows each level the dispatcher asks. An event goes first to the
 * current substate, then to the state (substate -1), then to the global level (-1,-1), stopping at
 * the first call that returns true. SetState and SetSubstate only file a change. The change is
 * performed after the current dispatch's handlers return, through Exit and Enter calls, and is
 * counted in the change counts and a history of at most ten states.
 */
#include <gtest/gtest.h>

#include "SmlTestSupport.h"

namespace {

using AI::EVENT_ENTER;
using AI::EVENT_EXIT;
using AI::EVENT_MESSAGE;
using AI::EVENT_UPDATE;
using SmlTest::ScriptedMachine;
using SmlTest::Trace;

// Brings a fresh machine into (state, substate) without tracing the way there.
void MoveTo(ScriptedMachine& machine, int state, int substate) {
    machine.SetState(state);
    // A dispatch is what performs the filed change. The substate gets its own dispatch so that it
    // lands inside the new state, not as part of the state change.
    machine.Dispatch(EVENT_UPDATE, nullptr);
    if (substate >= 0) {
        machine.SetSubstate(substate);
        machine.Dispatch(EVENT_UPDATE, nullptr);
    }
}

TEST(StateMachineDispatch, TheMostSpecificHandlerWinsAndTheRestFallThrough) {
    struct Case {
        const char* what;
        int state, substate;
        // For example, state 3 substate 1 handled at level 1: the substate call declines, the
        // state call (3,-1) claims the event, and the global level is never asked.
        int handledAt;  // the level that claims the event: 2 substate, 1 state, 0 none
        Trace expected;
    } cases[] = {
        {"substate handles", 3, 1, 2, {"M:Update(3,1)"}},
        {"state catches what the substate leaves", 3, 1, 1, {"M:Update(3,1)", "M:Update(3,-1)"}},
        {"global level catches the rest",
         3,
         1,
         0,
         {"M:Update(3,1)", "M:Update(3,-1)", "M:Update(-1,-1)"}},
        {"substate 0 is asked first", 3, 0, 2, {"M:Update(3,0)"}},
        {"no substate starts at the state", 3, -1, 0, {"M:Update(3,-1)", "M:Update(-1,-1)"}},
    };
    for (const Case& c : cases) {
        Trace trace;
        ScriptedMachine traced(nullptr, "M", &trace);
        MoveTo(traced, c.state, c.substate);
        trace.clear();
        const int handledAt = c.handledAt;
        traced.SetHook(
            [handledAt](ScriptedMachine&, AI::StateEvent, const AI::Msg*, int state, int substate) {
                // These tests tell the levels apart by their arguments: substate >= 0 only at the
                // substate level, a state with substate -1 only at the state level, and the global
                // call (-1,-1) declines in every case.
                if (handledAt == 2) return substate >= 0;
                if (handledAt == 1) return state >= 0 && substate < 0;
                return false;
            });
        traced.Update();
        EXPECT_EQ(trace, c.expected) << c.what;
    }
}

// With no handler, Initialize's Enter, an Update and a message each fall from state 0 to the
// global level, and the machine stays in state 0.
TEST(StateMachineDispatch, AMachineThatHandlesNothingStillRuns) {
    Trace trace;
    ScriptedMachine machine(nullptr, "M", &trace);
    machine.Initialize();
    machine.Update();
    AI::Msg msg;
    msg.id = AI::MSG_TIMER_UP;
    machine.Dispatch(EVENT_MESSAGE, &msg);
    EXPECT_EQ(trace, (Trace{"M:Enter(0,-1)", "M:Enter(-1,-1)", "M:Update(0,-1)", "M:Update(-1,-1)",
                            "M:Message(0,-1)", "M:Message(-1,-1)"}));
    EXPECT_EQ(machine.GetState(), 0);
}

// Once inactive, Update does not reach States at all.
TEST(StateMachineDispatch, UpdateIsSkippedWhileInactive) {
    Trace trace;
    ScriptedMachine machine(nullptr, "M", &trace);
    machine.SetActive(false);
    machine.Update();
    EXPECT_TRUE(trace.empty());
}

// Inside the handler GetState still returns 0; the change to 4 runs only after the handler
// returns, as Exit(0) then Enter(4). No pending change remains, so the SetState(9) filed during
// Exit is not kept for later either.
TEST(StateMachineChanges, ChangesHappenOnlyBetweenHandlers) {
    Trace trace;
    ScriptedMachine machine(nullptr, "M", &trace);
    machine.Initialize();
    trace.clear();
    int stateSeenInHandler = -99;
    machine.SetHook(
        [&](ScriptedMachine& self, AI::StateEvent event, const AI::Msg*, int state, int substate) {
            if (event == EVENT_UPDATE && state == 0 && substate == -1) {
                self.SetState(4);
                stateSeenInHandler = self.GetState();
                return true;
            }
            if (event == EVENT_EXIT) self.SetState(9);  // ignored: no changes while leaving
            return state >= 0;
        });
    machine.Update();
    EXPECT_EQ(stateSeenInHandler, 0);
    EXPECT_EQ(trace, (Trace{"M:Update(0,-1)", "M:Exit(0,-1)", "M:Enter(4,-1)"}));
    EXPECT_EQ(machine.GetState(), 4);
    EXPECT_FALSE(machine.HasPendingChange());
}

// Entering substate 0 only enters (3,0): no state change, no history entry, one more general
// change. Leaving substate 0 for another state exits only the state, while leaving substate 2
// exits the substate first and then the state.
TEST(StateMachineChanges, EnteringASubstateLeavesTheStateAlone) {
    Trace trace;
    ScriptedMachine machine(nullptr, "M", &trace);
    MoveTo(machine, 3, -1);
    const auto stateChanges = machine.GetStateChangeCount();
    const auto changes = machine.GetChangeCount();
    const auto history = machine.GetHistory();
    trace.clear();

    machine.SetSubstate(0);
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(trace, (Trace{"M:Update(3,-1)", "M:Update(-1,-1)", "M:Enter(3,0)"}));
    EXPECT_EQ(machine.GetStateChangeCount(), stateChanges);
    EXPECT_EQ(machine.GetChangeCount(), changes + 1);
    EXPECT_EQ(machine.GetHistory(), history);

    // Leaving substate 0 for another state exits the state only.
    trace.clear();
    machine.SetState(4);
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(trace, (Trace{"M:Update(3,0)", "M:Update(3,-1)", "M:Update(-1,-1)", "M:Exit(3,-1)",
                            "M:Enter(4,-1)"}));

    // A substate above 0 gets its Exit, then the state.
    MoveTo(machine, 5, 2);
    trace.clear();
    machine.SetState(6);
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(trace, (Trace{"M:Update(5,2)", "M:Update(5,-1)", "M:Update(-1,-1)", "M:Exit(5,2)",
                            "M:Exit(5,-1)", "M:Enter(6,-1)"}));
}

// Setting the current state exits and re-enters it, adds 2 to the history, and counts as a state
// change: MoveTo's change plus this one make 2.
TEST(StateMachineChanges, AChangeToTheCurrentStateIsAFullChange) {
    Trace trace;
    ScriptedMachine machine(nullptr, "M", &trace);
    MoveTo(machine, 2, -1);
    trace.clear();
    machine.SetState(2);
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(trace, (Trace{"M:Update(2,-1)", "M:Update(-1,-1)", "M:Exit(2,-1)", "M:Enter(2,-1)"}));
    EXPECT_EQ(machine.GetHistory().back(), 2);
    EXPECT_EQ(machine.GetStateChangeCount(), 2u);
}

// Eleven changes leave states 0 through 10, and the ten-entry history drops 0. Returning takes 10
// from the history without adding 11, leaving 9 entries. Initialize then clears the history, the
// state and the change count.
TEST(StateMachineChanges, HistoryKeepsTheTenMostRecentStates) {
    ScriptedMachine machine(nullptr, "M", nullptr);
    for (int state = 1; state <= 11; ++state) MoveTo(machine, state, -1);
    // States 0..10 were left; the oldest (0) fell out.
    EXPECT_EQ(machine.GetHistory(), (std::deque<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(machine.GetStateChangeCount(), 11u);

    machine.ReturnToPreviousState();
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(machine.GetState(), 10);
    EXPECT_EQ(machine.GetHistory().size(), 9u);

    machine.Initialize();
    EXPECT_TRUE(machine.GetHistory().empty());
    EXPECT_EQ(machine.GetState(), 0);
    EXPECT_EQ(machine.GetStateChangeCount(), 0u);
}

// With nothing to return to, the state stays 0, yet the return still counts as one state change.
TEST(StateMachineChanges, ReturningWithAnEmptyHistoryStaysPut) {
    ScriptedMachine machine(nullptr, "M", nullptr);
    machine.Initialize();
    machine.ReturnToPreviousState();
    machine.Dispatch(EVENT_UPDATE, nullptr);
    EXPECT_EQ(machine.GetState(), 0);
    EXPECT_EQ(machine.GetStateChangeCount(), 1u);
}

// Each Enter asks for the next state. Initialize performs 20 changes after entering 0, so 21
// Enters reach state 20 and the change to 21 stays pending. Update's dispatch performs 20 more,
// ending at 40.
TEST(StateMachineChanges, AtMostTwentyChangesPerCall) {
    int enters = 0;
    ScriptedMachine machine(
        nullptr, "M", nullptr,
        [&](ScriptedMachine& self, AI::StateEvent event, const AI::Msg*, int state, int substate) {
            if (event == EVENT_ENTER && substate < 0 && state >= 0) {
                ++enters;
                self.SetState(state + 1);
                return true;
            }
            return false;
        });
    machine.Initialize();  // Enter 0 asks for 1, and so on
    EXPECT_EQ(enters, 21);
    EXPECT_EQ(machine.GetState(), 20);
    EXPECT_TRUE(machine.HasPendingChange());
    machine.Update();  // the next dispatch goes on
    EXPECT_EQ(machine.GetState(), 40);
}

}  // namespace
