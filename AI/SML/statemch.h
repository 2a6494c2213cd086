#pragma once
// A bot behaviour: a two-level state machine (state, optional substate) whose
// handlers live in one overridden function, States. Changes requested by a
// handler are performed after it returns, never inside it.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "AI/SML/msg.h"

namespace AI {

class AIGameObject;

enum StateEvent {
    EVENT_UPDATE = 1,      // once a frame to the top machine of a bot, while active
    EVENT_MESSAGE = 2,     // a message was routed to the machine
    EVENT_CC_MESSAGE = 3,  // a copy of a message another machine received
    EVENT_ENTER = 4,       // after a change, and on Initialize
    EVENT_EXIT = 5,        // before a change, to what is being left
};

class StateMachine {
public:
    static constexpr int kNoSubstate = -1;
    static constexpr std::size_t kHistorySize = 10;
    static constexpr int kMaxChangesPerCall = 20;

    StateMachine(AIGameObject* owner, std::string name);
    virtual ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Back to state 0 with no substate, no history, counts 0, active.
    void Reset();
    // Reset, then Enter the first state (and any changes its handler asks for).
    void Initialize();
    // One frame: the Update event, while active.
    void Update();
    // Offers an event to the most specific handler first: (state, substate),
    // then (state, -1), then the global level (-1, -1); then performs the
    // changes the handlers asked for, at most 20 (the rest wait for the next
    // dispatch).
    void Dispatch(StateEvent event, const Msg* msg);

    // Change requests; ignored while Exit handlers run.
    void SetState(int state);
    void SetSubstate(int substate);
    // Leaves the current state for the most recent state of the history.
    void ReturnToPreviousState();

    // Sends the CC receiver a copy of a received message, at once.
    void SendCCMsg(const Msg& msg);
    // Sends the owner a message from itself after delay ms, scoped to the
    // current state or substate (or unscoped), so that it is dropped once the
    // machine has moved on. It is delivered once unless repeat is set, in which
    // case data2 is its period.
    void SendMsgDelayedToState(MsgScope scope, std::int64_t delay, std::uint32_t id,
                               std::int32_t data1, std::int32_t data2, bool repeat = false);

    // Requests to the owner's machine stack, performed at the bot's next update.
    void RequestDefaultGoal();
    void RequestNextInPlan();
    void RequestReplace(std::shared_ptr<StateMachine> machine);

    int GetState() const { return state; }
    int GetSubstate() const { return substate; }
    std::uint32_t GetStateChangeCount() const { return stateChangeCount; }
    std::uint32_t GetChangeCount() const { return changeCount; }
    // The counter a message of that scope carries to stay valid.
    std::int32_t GetScopeCounter(MsgScope scope) const;
    std::uint64_t GetEntryTime() const { return entryTime; }
    const std::deque<int>& GetHistory() const { return history; }
    bool HasPendingChange() const { return pendingChange != 0; }
    const std::string& GetName() const { return name; }
    AIGameObject* GetOwner() const { return owner; }

    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }
    std::uint16_t GetCCReceiver() const { return ccReceiver; }
    void SetCCReceiver(std::uint16_t botId) { ccReceiver = botId; }

protected:
    // The handlers. Returns true when a handler of exactly this level
    // (state, substate), (state, -1) or (-1, -1) handled the event.
    virtual bool States(StateEvent event, const Msg* msg, int state, int substate) = 0;

private:
    enum PendingChange { CHANGE_NONE = 0, CHANGE_TO_NEXT = 1, CHANGE_TO_PREVIOUS = 2 };

    // The global level every machine shares: the delayed change messages.
    bool HandleDelayedChange(StateEvent event, const Msg* msg);
    bool CallStates(StateEvent event, const Msg* msg, int atState, int atSubstate);
    void ProcessStateChanges();

    AIGameObject* owner;
    std::uint32_t stateChangeCount = 0;
    std::uint32_t changeCount = 0;
    int state = 0;
    int nextState = 0;
    int substate = kNoSubstate;
    int nextSubstate = 0;
    bool changesAllowed = true;
    int pendingChange = CHANGE_NONE;
    std::uint64_t entryTime = 0;
    bool active = true;
    std::uint16_t ccReceiver = 0;
    std::deque<int> history;
    std::string name;
    // Handlers that route a message at once reach this machine again from
    // inside a handler; only the outermost dispatch performs changes.
    int dispatchDepth = 0;
};

}  // namespace AI
