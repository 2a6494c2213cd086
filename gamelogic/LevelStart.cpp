// VumbaGameLogic::StartLevel: run once when the logic starts running. The
// level itself (ground, walls, the spawn bitmap, the teams) joins here with
// the level loader.
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

void VumbaGameLogic::StartLevel() {
    gameOver = false;
}

}  // namespace GameLogicView
