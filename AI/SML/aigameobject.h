#pragma once
// The thinking part of a bot: its id and name, a stack of state machines of
// which only the top one runs, one pending request to change that stack, and a
// plan of machines to run one after another. Handlers never change the stack
// directly; they file a request that the bot's next update performs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AI {

class StateMachine;

enum StackRequest {
    REQUEST_NONE = 0,
    REQUEST_RESET = 1,         // Initialize the top machine again
    REQUEST_REPLACE = 2,       // replace the top by the given machine
    REQUEST_QUEUE = 3,         // put the given machine directly above the bottom
    REQUEST_REQUEUE = 4,       // move the top directly above the bottom
    REQUEST_PUSH = 5,          // push the given machine
    REQUEST_POP = 6,           // pop the top, unless it is the only one
    REQUEST_NEXT_IN_PLAN = 7,  // go on with the plan, or the default goal after its end
    REQUEST_DEFAULT_GOAL = 8,  // OnDefaultGoal
};

class AIGameObject {
public:
    using MachinePtr = std::shared_ptr<StateMachine>;
    static constexpr std::size_t kMaxNameLength = 63;
    static constexpr int kMaxRequestsPerUpdate = 20;

    // A name longer than 63 characters is replaced by "invalid_name".
    AIGameObject(std::uint16_t id, const std::string& name);
    virtual ~AIGameObject();
    AIGameObject(const AIGameObject&) = delete;
    AIGameObject& operator=(const AIGameObject&) = delete;

    std::uint16_t GetId() const { return id; }
    const std::string& GetName() const { return name; }
    bool IsMarkedForRemoval() const { return removalMark; }
    void MarkForRemoval() { removalMark = true; }

    // Files a stack request; one not yet performed is replaced.
    void RequestStateMachineChange(MachinePtr machine, int request);
    // Makes the machines the plan and files a push of its first machine.
    void StartPlan(const std::vector<MachinePtr>& machines);
    // Performs pending requests, at most 20 in a row; a chain beyond that waits.
    void ProcessRequests();
    // The per-frame step: with machines on the stack, ProcessRequests, then
    // Update of the top machine.
    void UpdateStateMachines();

    // The stack operations; called directly they purge no messages.
    void ResetStateMachine();
    void ReplaceStateMachine(MachinePtr machine);
    void QueueStateMachine(MachinePtr machine);
    void RequeueStateMachine();
    void PushStateMachine(MachinePtr machine);
    void PopStateMachine();
    void NextInPlan();
    // Removes every machine, top first, without Exit.
    void ClearStack();

    // What the bot does when it has nothing else to do.
    virtual void OnDefaultGoal() = 0;

    // The running machine, or null with an empty stack.
    StateMachine* GetStateMachine() const;
    // Bottom first, top last.
    const std::vector<MachinePtr>& GetStack() const { return stack; }
    const std::vector<MachinePtr>& GetPlan() const { return plan; }
    int GetPendingRequest() const { return pendingRequest; }

private:
    void Perform(int request, MachinePtr machine);
    MachinePtr Top() const;

    std::uint16_t id;
    std::string name;
    bool removalMark = false;
    std::vector<MachinePtr> stack;
    int pendingRequest = REQUEST_NONE;
    MachinePtr pendingMachine;
    std::vector<MachinePtr> plan;
    std::size_t planCursor = 0;
};

}  // namespace AI
