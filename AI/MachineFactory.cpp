#include "AI/MachineFactory.h"

#include "AI/BotGameView.h"
#include "AI/Idle.h"
#include "util/HtmlLog.h"

namespace AI {

MachineFactory& MachineFactory::Get() {
    static MachineFactory factory = [] {
        MachineFactory made;
        made.Register("Idle", [](const MachineArgs& args) -> MachinePtr {
            return std::make_shared<Idle>(args.bot, args.flag);
        });
        return made;
    }();
    return factory;
}

void MachineFactory::Register(const std::string& name, Maker maker) {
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
    MachinePtr machine = found != makers.end() ? found->second(args) : nullptr;
    if (machine == nullptr && !warned[name]) {
        warned[name] = true;
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "MachineFactory::Create: no state machine \"%s\"", name.c_str());
    }
    return machine;
}

bool StartPlanOf(BotGameView& bot, const std::vector<PlanStep>& steps) {
    std::vector<MachineFactory::MachinePtr> machines;
    for (const PlanStep& step : steps) {
        MachineArgs args = step.args;
        args.bot = &bot;
        MachineFactory::MachinePtr machine = MachineFactory::Get().Create(step.machine, args);
        if (machine == nullptr) return false;
        machines.push_back(std::move(machine));
    }
    if (machines.empty()) return false;
    bot.StartPlan(machines);
    return true;
}

}  // namespace AI
