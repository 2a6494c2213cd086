#pragma once
// The logic of local play and of a host: the game's own VumbaGameLogic.
#include <memory>

#include "gamelogic/BaseGameLogic.h"

namespace GameLogicView {

std::shared_ptr<BaseGameLogic> MakeVumbaGameLogic(const PerfSetting& perfSetting);

}  // namespace GameLogicView
