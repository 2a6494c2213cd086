/*
 * Keeps a bot's stack of state machines and its plan, and applies the stack requests filed against
 * them. Handlers call RequestStateMachineChange or StartPlan, which store one request with its
 * machine. UpdateStateMachines later runs ProcessRequests, which carries each request out through
 * Perform, then updates the top machine. Carrying out a request can file another, so one update
 * may run a chain of them. Each operation that brings a machine to the top calls its Initialize;
 * machines taken off the stack are dropped with no call on them.
 */
#include "AI/SML/aigameobject.h"

#include <utility>

#include "AI/SML/msgroute.h"
#include "AI/SML/statemch.h"

namespace AI {

AIGameObject::AIGameObject(std::uint16_t id, const std::string& name)
    : id(id), name(name.size() > kMaxNameLength ? std::string("invalid_name") : name) {}

AIGameObject::~AIGameObject() {
    ClearStack();
    plan.clear();
    pendingMachine.reset();
}

AIGameObject::MachinePtr AIGameObject::Top() const {
    return stack.empty() ? nullptr : stack.back();
}

StateMachine* AIGameObject::GetStateMachine() const {
    return stack.empty() ? nullptr : stack.back().get();
}

void AIGameObject::RequestStateMachineChange(MachinePtr machine, int request) {
    pendingRequest = request;
    pendingMachine = std::move(machine);
}

void AIGameObject::StartPlan(const std::vector<MachinePtr>& machines) {
    // Copying onto itself is skipped, so StartPlan(GetPlan()) restarts the current plan from its
    // first machine.
    if (&machines != &plan) plan = machines;
    planCursor = 0;
    // An empty plan files a push of null, which PushStateMachine ignores.
    RequestStateMachineChange(plan.empty() ? nullptr : plan.front(), REQUEST_PUSH);
}

void AIGameObject::ProcessRequests() {
    // With a budget of 20, the 21st request in one chain stays pending until the next update.
    int budget = kMaxRequestsPerUpdate;
    while (pendingRequest != REQUEST_NONE) {
        if (--budget < 0) return;
        const int request = pendingRequest;
        // The request is taken and cleared before Perform, so a request filed during Perform is
        // kept for the next pass of the loop rather than wiped.
        MachinePtr machine = std::move(pendingMachine);
        pendingRequest = REQUEST_NONE;
        pendingMachine.reset();
        // The machine state those messages were meant for is about to end.
        if (request != REQUEST_QUEUE) {
            // A queue leaves the running machine on top, so its scoped messages are kept.
            if (MsgRoute* router = GetMsgRoute()) router->PurgeMsgs(id);
        }
        Perform(request, std::move(machine));
    }
}

void AIGameObject::Perform(int request, MachinePtr machine) {
    switch (request) {
        case REQUEST_RESET:
            ResetStateMachine();
            break;
        case REQUEST_REPLACE:
            ReplaceStateMachine(std::move(machine));
            break;
        case REQUEST_QUEUE:
            QueueStateMachine(std::move(machine));
            break;
        case REQUEST_REQUEUE:
            RequeueStateMachine();
            break;
        case REQUEST_PUSH:
            PushStateMachine(std::move(machine));
            break;
        case REQUEST_POP:
            PopStateMachine();
            break;
        case REQUEST_NEXT_IN_PLAN:
            NextInPlan();
            break;
        case REQUEST_DEFAULT_GOAL:
            OnDefaultGoal();
            break;
        default:
            break;
    }
}

void AIGameObject::UpdateStateMachines() {
    // Pending requests are not processed while the stack is empty.
    if (stack.empty()) return;
    ProcessRequests();
    // Held here so that nothing a handler does can free it mid-update.
    if (MachinePtr top = Top()) top->Update();
}

void AIGameObject::ResetStateMachine() {
    if (MachinePtr top = Top()) top->Initialize();
}

void AIGameObject::ReplaceStateMachine(MachinePtr machine) {
    if (!machine) return;
    // On an empty stack, the machine is simply pushed.
    if (!stack.empty()) stack.pop_back();
    PushStateMachine(std::move(machine));
}

void AIGameObject::QueueStateMachine(MachinePtr machine) {
    if (!machine) return;
    // With fewer than two machines there is no slot above the bottom, so the machine is pushed and
    // initialized. Otherwise it goes to index 1 and is not initialized until it reaches the top.
    if (stack.size() < 2) {
        PushStateMachine(std::move(machine));
        return;
    }
    stack.insert(stack.begin() + 1, std::move(machine));
}

void AIGameObject::RequeueStateMachine() {
    if (stack.empty()) return;
    // A lone machine stays in place and is only initialized again. With [A, B, C], C moves to
    // index 1, giving [A, C, B], and B is initialized as the new top.
    if (stack.size() > 1) {
        MachinePtr top = std::move(stack.back());
        stack.pop_back();
        stack.insert(stack.begin() + 1, std::move(top));
    }
    Top()->Initialize();
}

void AIGameObject::PushStateMachine(MachinePtr machine) {
    if (!machine) return;
    // The machine is pushed before Initialize, so during Initialize GetStateMachine already
    // returns it.
    stack.push_back(machine);
    machine->Initialize();
}

void AIGameObject::PopStateMachine() {
    // The bottom machine is never popped this way.
    if (stack.size() <= 1) return;
    stack.pop_back();
    Top()->Initialize();
}

void AIGameObject::NextInPlan() {
    // Stepping past the last machine ends the plan. A three-machine plan at cursor 2 goes to 3,
    // empties the stack and calls OnDefaultGoal.
    ++planCursor;
    if (planCursor >= plan.size()) {
        ClearStack();
        // The plan is emptied first so that a default goal may start a new one.
        plan.clear();
        planCursor = 0;
        OnDefaultGoal();
        return;
    }
    // Each plan step replaces the top, so the stack does not grow step by step. A restarted plan
    // reuses the same machine instances.
    ReplaceStateMachine(plan[planCursor]);
}

void AIGameObject::ClearStack() {
    while (!stack.empty()) stack.pop_back();
}

}  // namespace AI
