/*
 * Runs a bot behaviour's two-level state machine: Dispatch offers each event to the most specific
 * level of States first, then the shared delayed-change handling, then performs the changes the
 * handlers asked for. SetState, SetSubstate and ReturnToPreviousState only record a pending
 * change; ProcessStateChanges carries it out by sending Exit to what is left, switching state and
 * substate, stamping the entry time from the router's clock and sending Enter. Handlers run with
 * dispatchDepth raised, so a dispatch nested inside a handler leaves the changes to the outermost
 * one.
 */
#include "AI/SML/statemch.h"

#include <utility>

#include "AI/SML/aigameobject.h"
#include "AI/SML/msgroute.h"

namespace AI {

StateMachine::StateMachine(AIGameObject* owner, std::string name)
    : owner(owner), name(std::move(name)) {
    // Reset sets every field but owner, name and dispatchDepth, so a new machine starts in state 0
    // with no substate.
    Reset();
}

StateMachine::~StateMachine() = default;

void StateMachine::Reset() {
    stateChangeCount = 0;
    changeCount = 0;
    state = 0;
    nextState = 0;
    substate = kNoSubstate;
    nextSubstate = 0;
    pendingChange = CHANGE_NONE;
    changesAllowed = true;
    entryTime = 0;
    active = true;
    ccReceiver = 0;
    history.clear();
}

void StateMachine::Initialize() {
    Reset();
    // Enter goes to (0, -1) and then the global level, since Reset leaves no substate; when this
    // is the outermost dispatch, changes that Enter asks for are performed before Initialize
    // returns.
    Dispatch(EVENT_ENTER, nullptr);
}

void StateMachine::Update() {
    if (!active) return;
    Dispatch(EVENT_UPDATE, nullptr);
}

void StateMachine::Dispatch(StateEvent event, const Msg* msg) {
    // The copy is routed with delay 0, so the CC receiver handles it before this machine's own
    // handlers run.
    if (event == EVENT_MESSAGE && msg && ccReceiver != 0) SendCCMsg(*msg);
    bool handled = false;
    if (substate >= 0) handled = CallStates(event, msg, state, substate);
    if (!handled) handled = CallStates(event, msg, state, kNoSubstate);
    // The delayed change messages apply only when no level took the event, so a state's own
    // handler for those ids overrides the shared handling.
    if (!handled && !CallStates(event, msg, kNoSubstate, kNoSubstate)) {
        ++dispatchDepth;
        HandleDelayedChange(event, msg);
        --dispatchDepth;
    }
    // Returns at once while nested inside a handler (depth above 0); only the outermost dispatch
    // performs the changes.
    ProcessStateChanges();
}

bool StateMachine::CallStates(StateEvent event, const Msg* msg, int atState, int atSubstate) {
    ++dispatchDepth;
    bool handled = States(event, msg, atState, atSubstate);
    --dispatchDepth;
    return handled;
}

bool StateMachine::HandleDelayedChange(StateEvent event, const Msg* msg) {
    if (event != EVENT_MESSAGE || !msg) return false;
    // data2 carries the target, so a state can schedule its own change by sending itself this id
    // with SendMsgDelayedToState.
    if (msg->id == MSG_CHANGE_STATE_DELAYED) {
        SetState(msg->data2);
        return true;
    }
    if (msg->id == MSG_CHANGE_SUBSTATE_DELAYED) {
        SetSubstate(msg->data2);
        return true;
    }
    return false;
}

void StateMachine::SetState(int newState) {
    // A later request made before the change is performed overwrites an earlier one; only the last
    // pending change happens.
    if (!changesAllowed) return;
    pendingChange = CHANGE_TO_NEXT;
    nextState = newState;
    nextSubstate = kNoSubstate;
}

void StateMachine::SetSubstate(int newSubstate) {
    if (!changesAllowed) return;
    pendingChange = CHANGE_TO_NEXT;
    // A nextSubstate of 0 or above marks a substate change: the state is neither exited nor pushed
    // to the history.
    nextState = state;
    nextSubstate = newSubstate;
}

void StateMachine::ReturnToPreviousState() {
    if (!changesAllowed) return;
    pendingChange = CHANGE_TO_PREVIOUS;
    nextSubstate = kNoSubstate;
}

void StateMachine::ProcessStateChanges() {
    if (dispatchDepth > 0) return;
    int budget = kMaxChangesPerCall;
    while (pendingChange != CHANGE_NONE) {
        // Allows 20 changes: with budget 20 the check fails on the 21st pass, leaving that change
        // pending for the next dispatch, so Enter handlers that keep changing state cannot loop
        // forever.
        if (--budget < 0) return;

        // Exit handlers run with changes refused, so a change they ask for is dropped.
        changesAllowed = false;
        if (substate > 0) CallStates(EVENT_EXIT, nullptr, state, substate);
        if (nextSubstate < 0) CallStates(EVENT_EXIT, nullptr, state, kNoSubstate);

        if (pendingChange == CHANGE_TO_NEXT) {
            if (nextSubstate < 0) {
                // Only whole state changes are recorded, and the history keeps the 10 most recent,
                // dropping the oldest.
                history.push_back(state);
                if (history.size() > kHistorySize) history.pop_front();
            }
            state = nextState;
            substate = nextSubstate;
        } else if (!history.empty()) {
            state = history.back();
            substate = kNoSubstate;
            history.pop_back();
        }

        ++changeCount;
        if (nextSubstate < 0) ++stateChangeCount;
        const MsgRoute* router = GetMsgRoute();
        entryTime = router ? router->Now() : 0;
        pendingChange = CHANGE_NONE;
        changesAllowed = true;

        // Enter runs after changes are allowed again, so it may ask for the next change, which
        // this loop performs at once.
        CallStates(EVENT_ENTER, nullptr, state, substate);
    }
}

std::int32_t StateMachine::GetScopeCounter(MsgScope scope) const {
    switch (scope) {
        case SCOPE_STATE:
            // A scoped message carries the counter from when it was sent: one sent in SCOPE_STATE
            // at count 3 no longer matches once the next state change makes it 4, while substate
            // changes leave it valid. SCOPE_SUBSTATE uses changeCount, which every change raises.
            return static_cast<std::int32_t>(stateChangeCount);
        case SCOPE_SUBSTATE:
            return static_cast<std::int32_t>(changeCount);
        default:
            return 0;
    }
}

void StateMachine::SendCCMsg(const Msg& msg) {
    MsgRoute* router = GetMsgRoute();
    if (!router || !owner) return;
    // Unscoped, no repeat, marked cc, and keeping the original request id so IsReplyTo still
    // matches the copy.
    router->SendMsg(0, msg.id, ccReceiver, owner->GetId(), SCOPE_NONE, 0, msg.data1, msg.data2,
                    false, true, msg.request);
}

void StateMachine::SendMsgDelayedToState(MsgScope scope, std::int64_t delay, std::uint32_t id,
                                         std::int32_t data1, std::int32_t data2, bool repeat) {
    MsgRoute* router = GetMsgRoute();
    if (!router || !owner) return;
    // The counter is taken now, so the message lapses if its scope changes before it falls due.
    router->SendMsg(delay, id, owner->GetId(), owner->GetId(), scope, GetScopeCounter(scope), data1,
                    data2, repeat, false);
}

void StateMachine::RequestDefaultGoal() {
    if (owner) owner->RequestStateMachineChange(nullptr, REQUEST_DEFAULT_GOAL);
}

void StateMachine::RequestNextInPlan() {
    if (owner) owner->RequestStateMachineChange(nullptr, REQUEST_NEXT_IN_PLAN);
}

void StateMachine::RequestReplace(std::shared_ptr<StateMachine> machine) {
    if (owner) owner->RequestStateMachineChange(std::move(machine), REQUEST_REPLACE);
}

}  // namespace AI
