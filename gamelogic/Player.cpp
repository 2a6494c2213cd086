#include "gamelogic/Player.h"

namespace GameLogicView {

Player::Player(const ActorPtr& actor) : actor(actor) {
    if (actor) {
        actorId = actor->GetId();
        team = actor->GetTeam();
    }
}

}  // namespace GameLogicView
