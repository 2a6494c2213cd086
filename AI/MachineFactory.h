#pragma once
// Makes the bots' state machines by name, so that goals and plans can ask
// for a machine without knowing its class. Each machine registers a maker
// under its name ("FollowPath", "Hunt", ...); a goal whose machine has no
// maker gets no plan.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AI/Waypoint.h"
#include "gamelogic/ActorParams.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;
class StateMachine;
struct HumanMember;

// What a machine is made with; each machine reads the fields it needs.
struct MachineArgs {
    BotGameView* bot = nullptr;
    // The player, flag, block or thrower the machine is about.
    std::uint16_t targetId = GameLogicView::kNoActorId;
    // Where to go or what to throw at.
    Geometry::Vector3 point;
    // The goal box of a path, a throw's velocity or a formation offset.
    Geometry::Vector3 vector;
    // How near an approach has to come.
    float distance = 0.0f;
    Path path;
    HumanMember* human = nullptr;
    bool flag = false;
};

class MachineFactory {
public:
    using MachinePtr = std::shared_ptr<StateMachine>;
    using Maker = std::function<MachinePtr(const MachineArgs&)>;

    // The one factory of the program, with every machine of the game.
    static MachineFactory& Get();

    // A later maker of the same name replaces the earlier one.
    void Register(const std::string& name, Maker maker);
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const;
    // The maker of the name; empty when there is none.
    Maker Find(const std::string& name) const;
    // Null, with a warning once per name, when no maker is registered.
    MachinePtr Create(const std::string& name, const MachineArgs& args);

private:
    MachineFactory() = default;

    std::unordered_map<std::string, Maker> makers;
    std::unordered_map<std::string, bool> warned;
};

// Registers every machine a goal or plan of the game can ask for.
void RegisterBotMachines(MachineFactory& factory);

// One machine of a plan: its name and what it is made with.
struct PlanStep {
    std::string machine;
    MachineArgs args;
};

// Makes every machine of the plan and starts it on the bot. False, with no
// plan started, when any machine cannot be made.
bool StartPlanOf(BotGameView& bot, const std::vector<PlanStep>& steps);

}  // namespace AI
