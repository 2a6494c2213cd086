#pragma once
// Stand-ins for the bots' state machines: every name a goal or plan may ask
// for makes a machine that does nothing and notes what it was made with.
// The game's own machines come back when the recorder goes.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AI/MachineFactory.h"
#include "AI/SML/statemch.h"

namespace AI {
namespace Testing {

class StubMachine : public StateMachine {
public:
    StubMachine(AIGameObject* owner, const std::string& name) : StateMachine(owner, name) {}

protected:
    bool States(StateEvent, const Msg*, int, int) override { return false; }
};

class PlanRecorder {
public:
    struct Made {
        std::string machine;
        MachineArgs args;
    };

    static const std::vector<std::string>& Names() {
        static const std::vector<std::string> names = {
            "Approach", "Tutorial", "FollowPath", "TouchFlag", "PickUpBlock",
            "Dodge",    "Hunt",     "Chase",      "FindBlock", "FindGuardPos",
            "Guard",    "Follow",   "ThrowBlock"};
        return names;
    }

    PlanRecorder() {
        for (const std::string& name : Names()) {
            saved.emplace_back(name, MachineFactory::Get().Find(name));
            MachineFactory::Get().Register(name, [this, name](const MachineArgs& args) {
                made.push_back({name, args});
                return std::make_shared<StubMachine>(args.bot, name);
            });
        }
    }
    ~PlanRecorder() {
        for (auto& [name, maker] : saved) {
            if (maker) {
                MachineFactory::Get().Register(name, std::move(maker));
            } else {
                MachineFactory::Get().Unregister(name);
            }
        }
    }
    PlanRecorder(const PlanRecorder&) = delete;
    PlanRecorder& operator=(const PlanRecorder&) = delete;

    // The machine names made since the last Clear, in order.
    std::vector<std::string> Machines() const {
        std::vector<std::string> names;
        for (const Made& entry : made) names.push_back(entry.machine);
        return names;
    }
    void Clear() { made.clear(); }

    std::vector<Made> made;

private:
    std::vector<std::pair<std::string, MachineFactory::Maker>> saved;
};

}  // namespace Testing
}  // namespace AI
