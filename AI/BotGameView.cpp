#include "AI/BotGameView.h"

namespace AI {

BotGameView::BotGameView(uint16_t actorId, uint8_t team, TeamMan* teamMan,
                         GameLogicView::Player* player)
    : actorId(actorId), team(team), teamMan(teamMan), player(player) {}

void BotGameView::VOnUpdate(int) {}

}  // namespace AI
