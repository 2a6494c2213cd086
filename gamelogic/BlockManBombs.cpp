// BlockMan: the bomb calls of the block rules. What an explosion does to the
// blocks around it joins here with the bombs.
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/VumbaGameLogic.h"
#include "processes/FunctorProcess.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

void BlockMan::ExplodeBomb(const BlockDataPtr&, uint16_t, int8_t) {}

void BlockMan::ScheduleChainExplosion(const BlockDataPtr& bomb, uint16_t thrower, int8_t team,
                                      int index) {
    static const int32_t delay = LogicConfig::ReadInt("LOGIC", "BombChainExplodeDelay", 150);
    if (!bomb || logic == nullptr) return;
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(delay * index);
    wait->SetNext(ProcessSystem::MakeFunctorProcess(
        [this, bomb, thrower, team] { ExplodeBomb(bomb, thrower, team); }));
    logic->GetProcessManager().Attach(wait);
}

}  // namespace GameLogicView
