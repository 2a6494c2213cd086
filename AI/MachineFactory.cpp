/*
 * Maps machine names to makers that build a bot's state machines from MachineArgs, and starts
 * plans from lists of named steps. The shared factory is built once, on the first call to Get,
 * with the makers from RegisterBotMachines. Create looks a name up, warns once for a missing one,
 * and calls the maker. StartPlanOf fills in the bot for each step, creates every machine, and
 * starts the plan only when all of them were made.
 */
#include "AI/MachineFactory.h"

#include "AI/AIMan.h"
#include "AI/Approach.h"
#include "AI/BotGameView.h"
#include "AI/Chase.h"
#include "AI/Dodge.h"
#include "AI/FindBlock.h"
#include "AI/FindGuardPos.h"
#include "AI/Follow.h"
#include "AI/FollowPath.h"
#include "AI/Guard.h"
#include "AI/Hunt.h"
#include "AI/Idle.h"
#include "AI/PickUpBlock.h"
#include "AI/ThrowBlock.h"
#include "AI/TouchFlag.h"
#include "AI/Tutorial.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"

namespace AI {

namespace {

using MachinePtr = MachineFactory::MachinePtr;

// The player a machine is about; a plan about a player that left the game
// cannot be made.
GameLogicView::Player* TargetPlayer(const MachineArgs& args) {
    // Null when the AI manager or its logic is gone, or when the player manager gives no player
    // for targetId.
    AIMan* ai = AIMan::Get();
    if (ai == nullptr || ai->GetLogic() == nullptr) return nullptr;
    return ai->GetLogic()->GetPlayerManager().GetPlayer(args.targetId);
}

// A shared maker for machines built only from the bot and a target player.
template <class Machine>
MachinePtr AboutPlayer(const MachineArgs& args) {
    GameLogicView::Player* target = TargetPlayer(args);
    if (target == nullptr) return nullptr;
    return std::make_shared<Machine>(args.bot, target);
}

}  // namespace

// Each maker reads only the MachineArgs fields its machine needs. Tutorial needs args.human, and
// the makers about a player give null when TargetPlayer does.
void RegisterBotMachines(MachineFactory& factory) {
    factory.Register("Idle", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<Idle>(args.bot, args.flag);
    });
    factory.Register("Tutorial", [](const MachineArgs& args) -> MachinePtr {
        if (args.human == nullptr) return nullptr;
        return std::make_shared<Tutorial>(args.bot, args.human);
    });
    factory.Register("Approach", [](const MachineArgs& args) -> MachinePtr {
        GameLogicView::Player* target = TargetPlayer(args);
        if (target == nullptr) return nullptr;
        return std::make_shared<Approach>(args.bot, target, args.distance);
    });
    factory.Register("Follow", [](const MachineArgs& args) -> MachinePtr {
        GameLogicView::Player* leader = TargetPlayer(args);
        if (leader == nullptr) return nullptr;
        return std::make_shared<Follow>(args.bot, leader, args.vector);
    });
    factory.Register("FollowPath", [](const MachineArgs& args) -> MachinePtr {
        // A non-empty path wins; otherwise the walk goes to args.point with args.vector.
        if (!args.path.empty()) return std::make_shared<FollowPath>(args.path, args.bot);
        return std::make_shared<FollowPath>(args.bot, args.point, args.vector);
    });
    factory.Register("Hunt", AboutPlayer<Hunt>);
    factory.Register("Chase", AboutPlayer<Chase>);
    factory.Register("Dodge", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<Dodge>(args.bot, args.targetId, args.vector);
    });
    factory.Register("TouchFlag", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<TouchFlag>(args.bot, args.targetId);
    });
    factory.Register("FindBlock", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<FindBlock>(args.bot);
    });
    factory.Register("PickUpBlock", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<PickUpBlock>(args.bot);
    });
    factory.Register("ThrowBlock", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<ThrowBlock>(args.bot, args.point);
    });
    factory.Register("FindGuardPos", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<FindGuardPos>(args.bot);
    });
    factory.Register("Guard", [](const MachineArgs& args) -> MachinePtr {
        return std::make_shared<Guard>(args.bot);
    });
}

MachineFactory& MachineFactory::Get() {
    // As a function-local static, the registration runs once, on the first call, and C++ makes
    // that first initialization thread-safe.
    static MachineFactory factory = [] {
        MachineFactory made;
        RegisterBotMachines(made);
        return made;
    }();
    return factory;
}

MachineFactory::Maker MachineFactory::Find(const std::string& name) const {
    const auto found = makers.find(name);
    return found != makers.end() ? found->second : Maker{};
}

void MachineFactory::Register(const std::string& name, Maker maker) {
    // An empty maker is ignored. A name already present has its maker replaced, and its warning
    // flag is cleared so a later miss warns again.
    if (!maker) return;
    makers[name] = std::move(maker);
    warned.erase(name);
}

void MachineFactory::Unregister(const std::string& name) {
    makers.erase(name);
}

bool MachineFactory::Has(const std::string& name) const {
    return makers.count(name) > 0;
}

MachineFactory::MachinePtr MachineFactory::Create(const std::string& name,
                                                  const MachineArgs& args) {
    const auto found = makers.find(name);
    if (found == makers.end()) {
        // Warning once per name means repeated requests for a missing machine log only the first.
        if (!warned[name]) {
            warned[name] = true;
            Utility::GfxLog().Write(Utility::LOG_WARNING,
                                    "MachineFactory::Create: no state machine \"%s\"",
                                    name.c_str());
        }
        return nullptr;
    }
    // A maker gives nothing when what the machine is about has gone (a
    // player who left); the goal is then simply not started.
    return args.bot != nullptr ? found->second(args) : nullptr;
}

bool StartPlanOf(BotGameView& bot, const std::vector<PlanStep>& steps) {
    std::vector<MachineFactory::MachinePtr> machines;
    for (const PlanStep& step : steps) {
        // The args are copied so the step's own args keep their bot, and each machine gets this
        // bot.
        MachineArgs args = step.args;
        args.bot = &bot;
        MachineFactory::MachinePtr machine = MachineFactory::Get().Create(step.machine, args);
        // If one step cannot be made, the machines made so far are dropped and nothing starts.
        if (machine == nullptr) return false;
        machines.push_back(std::move(machine));
    }
    // An empty step list also starts nothing.
    if (machines.empty()) return false;
    bot.StartPlan(machines);
    return true;
}

}  // namespace AI
