#pragma once
// Small machines and bots that write what happens to them into a trace.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AI/SML/aigameobject.h"
#include "AI/SML/msgroute.h"
#include "AI/SML/statemch.h"

namespace SmlTest {

using Trace = std::vector<std::string>;

inline const char* EventName(AI::StateEvent event) {
    switch (event) {
        case AI::EVENT_UPDATE:
            return "Update";
        case AI::EVENT_MESSAGE:
            return "Message";
        case AI::EVENT_CC_MESSAGE:
            return "CCMessage";
        case AI::EVENT_ENTER:
            return "Enter";
        case AI::EVENT_EXIT:
            return "Exit";
    }
    return "?";
}

// Records every call of States as "Name:Event(state,substate)". A hook decides
// what a handler does and whether it handles the event; without one nothing is
// handled.
class ScriptedMachine : public AI::StateMachine {
public:
    using Hook = std::function<bool(ScriptedMachine& self, AI::StateEvent event, const AI::Msg* msg,
                                    int state, int substate)>;

    ScriptedMachine(AI::AIGameObject* owner, const std::string& name, Trace* trace,
                    Hook hook = nullptr)
        : StateMachine(owner, name), trace(trace), hook(std::move(hook)) {}

    void SetHook(Hook newHook) { hook = std::move(newHook); }
    std::vector<AI::Msg> received;  // messages handled at any level

protected:
    bool States(AI::StateEvent event, const AI::Msg* msg, int state, int substate) override {
        if (trace)
            trace->push_back(GetName() + ":" + EventName(event) + "(" + std::to_string(state) +
                             "," + std::to_string(substate) + ")");
        bool handled = hook ? hook(*this, event, msg, state, substate) : false;
        if (handled && msg) received.push_back(*msg);
        return handled;
    }

private:
    Trace* trace;
    Hook hook;
};

// Only Enter and Exit at the state level, written as "Name:Enter(s)" / "Name:Exit(s)".
class PlanStepMachine : public AI::StateMachine {
public:
    PlanStepMachine(AI::AIGameObject* owner, const std::string& name, Trace* trace)
        : StateMachine(owner, name), trace(trace) {}

    std::function<void(PlanStepMachine&)> onUpdate;

protected:
    bool States(AI::StateEvent event, const AI::Msg*, int state, int substate) override {
        if (substate != -1 || state == -1) return false;
        if (event == AI::EVENT_ENTER || event == AI::EVENT_EXIT) {
            trace->push_back(GetName() + ":" + EventName(event) + "(" + std::to_string(state) +
                             ")");
            return true;
        }
        if (event == AI::EVENT_UPDATE && onUpdate) {
            onUpdate(*this);
            return true;
        }
        return false;
    }

private:
    Trace* trace;
};

// A bot whose default goal clears the stack and pushes an "Idle" machine.
class TestBot : public AI::AIGameObject {
public:
    TestBot(std::uint16_t id, const std::string& name, Trace* trace)
        : AIGameObject(id, name), trace(trace) {}

    void OnDefaultGoal() override {
        ++defaultGoals;
        if (trace) trace->push_back("default goal");
        ClearStack();
        PushStateMachine(std::make_shared<PlanStepMachine>(this, "Idle", trace));
    }

    int defaultGoals = 0;

private:
    Trace* trace;
};

// A router over a hand-driven clock and a map of bots.
class World {
public:
    World()
        : router(
              [this](std::uint16_t id) -> AI::AIGameObject* {
                  auto it = bots.find(id);
                  return it == bots.end() ? nullptr : it->second;
              },
              [this] { return now; }) {}

    void Add(AI::AIGameObject& bot) { bots[bot.GetId()] = &bot; }
    void Remove(std::uint16_t id) { bots.erase(id); }
    void AdvanceTo(std::uint64_t ms) {
        now = ms;
        router.Update();
    }

    std::uint64_t now = 0;
    std::map<std::uint16_t, AI::AIGameObject*> bots;
    AI::MsgRoute router;
};

}  // namespace SmlTest
