/*
 * Builds the game's own VumbaGameLogic from the performance settings and returns it as a shared
 * BaseGameLogic.
 */
#include "app/LocalLogic.h"

#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

std::shared_ptr<BaseGameLogic> MakeVumbaGameLogic(const PerfSetting& perfSetting) {
    return std::make_shared<VumbaGameLogic>(perfSetting);
}

}  // namespace GameLogicView
