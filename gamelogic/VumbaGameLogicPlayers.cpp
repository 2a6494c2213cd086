// VumbaGameLogic: players joining the game.
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
// The object states of the two teams' players.
constexpr uint32_t kAngelPlayerState = 1;
constexpr uint32_t kDemonPlayerState = 3;
}  // namespace

void VumbaGameLogic::SetUpPlayerActor(PlayerManager& manager, const ActorPtr& actor) {
    manager.AddPlayer(actor);
}

void VumbaGameLogic::AddPlayer(uint8_t team) {
    ActorCreateParams request;
    request.params = ActorParams(team, team == 0 ? kAngelPlayerState : kDemonPlayerState,
                                 ActorTypes::Character());
    request.position = NextSpawnPoint(team);
    ActorPtr actor;
    CreateActor(request, actor,
                [this, team](const ActorPtr& created) { SendJoinConfirmed(0, created, team); });
}

}  // namespace GameLogicView
