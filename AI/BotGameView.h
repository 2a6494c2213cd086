#pragma once
// A bot: a game view attached to the logic like the human player's view. It
// holds the bot's actor, team and player record; its state machines come with
// the bots themselves, until then it does nothing.
#include <cstdint>

#include "gamelogic/IGameView.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class TeamMan;

class BotGameView : public GameLogicView::IGameView {
public:
    BotGameView(uint16_t actorId, uint8_t team, TeamMan* teamMan, GameLogicView::Player* player);

    void OnAttach() override {}
    void VOnUpdate(int ms) override;
    void VOnRender(int) override {}

    uint16_t GetActorId() const { return actorId; }
    uint8_t GetTeam() const { return team; }
    TeamMan* GetTeamMan() const { return teamMan; }
    GameLogicView::Player* GetPlayer() const { return player; }

private:
    uint16_t actorId;
    uint8_t team;
    TeamMan* teamMan;
    GameLogicView::Player* player;
};

}  // namespace AI
