// VumbaGameLogic: players joining the game. A person or remote client either
// takes over a bot of its team or gets a new player actor; bots fill the
// teams at level start.
#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/PlayerProcesses.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
// Object states of the two teams' players.
constexpr uint32_t kAngelPlayerState = 1;
constexpr uint32_t kDemonPlayerState = 3;

uint32_t PlayerObjectState(uint8_t team) {
    return team == 0 ? kAngelPlayerState : kDemonPlayerState;
}
}  // namespace

void VumbaGameLogic::SetUpPlayerActor(PlayerManager& manager, const ActorPtr& actor) {
    Player* player = manager.AddPlayer(actor);
    ProcessSystem::ProcessManager* processes = manager.GetProcessManager();
    if (player == nullptr || processes == nullptr) return;
    processes->Attach(std::make_shared<RespawnProcess>(&manager, player->GetActorId()));
}

void VumbaGameLogic::AddPlayer(uint8_t team) {
    AI::AIMan* ai = AI::AIMan::Get();
    AI::TeamMan* teamMan = ai != nullptr ? ai->FindTeam(team) : nullptr;
    if (teamMan != nullptr && !teamMan->GetBots().empty()) {
        // The joining person takes over the team's first bot in place.
        const std::shared_ptr<AI::BotGameView> bot = teamMan->GetBots().front();
        const uint16_t actorId = bot->GetActorId();
        ai->RemoveBot(teamMan, bot.get());
        // The bot must not go on steering the player it gave up.
        RemoveView(bot);
        Player* player = GetPlayerManager().GetPlayer(actorId);
        const ActorPtr actor = GetActor(actorId);
        if (player == nullptr || !actor) return;
        SendJoinConfirmed(0, actor, team);
        actor->SetType(ActorTypes::Character());
        player->Die(player->GetPosition(), Geometry::Vector3{0.0f, 1.0f, 0.0f}, 0.0f, this);
        // The team's next spawn point depends on how many of its players
        // have died so far, so the person starts elsewhere.
        Geometry::Vector3 start;
        if (JoinerStart(*player, start)) {
            player->RespawnAt(GetPlayerManager(), start);
        } else {
            player->Respawn(GetPlayerManager());
        }
        return;
    }
    ActorCreateParams request;
    request.params = ActorParams(team, PlayerObjectState(team), ActorTypes::Character());
    request.position = NextSpawnPoint(team);
    ActorPtr actor;
    CreateActor(request, actor,
                [this, team](const ActorPtr& created) { SendJoinConfirmed(0, created, team); });
}

bool VumbaGameLogic::JoinerStart(const Player& joiner, Geometry::Vector3& start) {
    // The mirror image of where a person of the other side first stood: each
    // side's spawn points mirror the other's, in the same order.
    const uint8_t team = joiner.GetTeam();
    const uint8_t other = team == 0 ? 1 : 0;
    std::vector<Player*> others;
    GetPlayerManager().GetTeamPlayers(others, other);
    for (const Player* person : others) {
        Geometry::Vector3 stood;
        if (!person->GetActor() || !person->GetActor()->IsOfType(ActorTypes::Character()) ||
            !person->GetFirstSpawnPoint(stood) || !spawnManager) {
            continue;
        }
        const std::vector<Geometry::Vector3>& theirs = spawnManager->GetSpawnPoints(other);
        const std::vector<Geometry::Vector3>& ours = spawnManager->GetSpawnPoints(team);
        for (size_t i = 0; i < theirs.size() && i < ours.size(); ++i) {
            if (theirs[i].x == stood.x && theirs[i].z == stood.z) {
                start = ours[i];
                return true;
            }
        }
    }
    // Else where the bot first stood: where one who joins as the level
    // starts stands (that bot has not spawned yet and takes the next point).
    return joiner.GetFirstSpawnPoint(start);
}

Player* VumbaGameLogic::CreateBot(uint8_t team) {
    ActorCreateParams request;
    request.params = ActorParams(team, PlayerObjectState(team), ActorTypes::Bot());
    request.position = NextSpawnPoint(team);
    ActorPtr actor;
    CreateActor(request, actor);
    if (!actor) return nullptr;
    Player* player = GetPlayerManager().GetPlayer(actor->GetId());
    if (AI::AIMan* ai = AI::AIMan::Get()) AddBotView(ai->AddBot(actor->GetId(), team, player));
    return player;
}

const std::vector<Geometry::Vector3>* VumbaGameLogic::GetCapturePoints(bool second) const {
    if (!capMan) return nullptr;
    const std::vector<Geometry::Vector3>& points = capMan->GetCapturePoints(second ? 1 : 0);
    return points.empty() ? nullptr : &points;
}

}  // namespace GameLogicView
