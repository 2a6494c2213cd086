// The flag rules, once per frame: who grabs a flag, when a flag has left its
// home, who brings it back, and where it is captured.
#include "events/BlockEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/GeometryQuaternion.h"

namespace GameLogicView {
namespace {

// 0 gives 1, and 1 or any other value gives 0.
uint8_t OtherTeam(uint8_t team) {
    return team == 0 ? 1 : 0;
}

// A player without an actor is measured from the origin rather than skipped.
Geometry::Vector3 PositionOf(const ActorPtr& actor) {
    return actor ? actor->GetPosition() : Geometry::ZeroVector;
}

}  // namespace

CheckFlagStatusProc::CheckFlagStatusProc(FlagMan* flagMan, const FlagDistances& distances)
    : IProcess(ProcessSystem::PROCESS_GAME), flagMan(flagMan), distances(distances) {}

// Stops as soon as the game is over. The check runs before every flag, so a capture that ends the
// game halts the rest of the frame.
void CheckFlagStatusProc::OnUpdate(int) {
    if (flagMan == nullptr) return;
    const VumbaGameLogic* logic = flagMan->GetLogic();
    std::map<uint16_t, GameLogicView::Flag>& flags = flagMan->GetFlags();
    // Flags are visited in id order. The capture path advances the iterator through RemoveFlag,
    // and every other path advances it with ++it.
    for (auto it = flags.begin(); it != flags.end();) {
        // A capture may have won the game: from then on nothing changes.
        if (logic != nullptr && logic->IsGameOver()) return;
        GameLogicView::Flag& flag = it->second;
        if (!flag.GetActor()) {
            ++it;
            continue;
        }
        if (flag.GetState() == kFlagHome || flag.GetState() == kFlagDropped) {
            // A flag just picked up falls through to TryCapture in the same frame. A flag that
            // left home or was recovered skips the capture test until the next frame.
            if (!TryPickUp(flag)) {
                bool fired = TryLeaveHome(flag);
                if (!fired && flag.GetState() == kFlagDropped) fired = TryRecover(flag);
                if (fired) {
                    ++it;
                    continue;
                }
            }
        }
        if (TryCapture(flag)) {
            it = flagMan->RemoveFlag(it);
            continue;
        }
        ++it;
    }
}

// Fills the team's players from the PlayerManager and drops null and dead ones; the result is
// empty without a manager.
std::vector<Player*> CheckFlagStatusProc::LivingPlayers(uint8_t team) const {
    std::vector<Player*> players;
    PlayerManager* manager = flagMan->GetPlayerManager();
    if (manager == nullptr) return players;
    manager->GetTeamPlayers(players, team);
    std::vector<Player*> living;
    for (Player* player : players) {
        if (player != nullptr && !player->IsDead()) living.push_back(player);
    }
    return living;
}

bool CheckFlagStatusProc::TryPickUp(GameLogicView::Flag& flag) {
    BlockMan* blocks = flagMan->GetBlockMan();
    if (blocks == nullptr) return false;
    const Geometry::Vector3 flagPosition = flag.GetActor()->GetPosition();
    // Only the other team grabs a flag, and the first living player in range, in the manager's
    // order, wins. Players for whom CarriesFlag or HasThrownFlagMark holds are passed over.
    for (Player* player : LivingPlayers(OtherTeam(flag.GetTeam()))) {
        const Geometry::Vector3 playerPosition = PositionOf(player->GetActor());
        const float squared = FlagGeometry::SquaredDistance(playerPosition, flagPosition);
        if (!FlagGeometry::IsWithin(squared, distances.pickUpDistance)) continue;
        if (player->CarriesFlag() || player->HasThrownFlagMark()) continue;

        player->TakeFlag(flag.GetBlock(), *blocks);
        const ActorPtr& flagActor = flag.GetActor();
        // The flag's extents are rotated by its orientation and rounded to halves for the pick-up
        // event.
        const Geometry::Vector3 extents = Geometry::RoundToHalf(
            Geometry::QuatRotateVector(flagActor->GetOrientation(), flagActor->GetExtents()));
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdatePickUpBlock(
            player->GetActorId(), flag.GetId(), playerPosition, extents, flagActor->GetPosition(),
            player->GetTeam()));
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagGrabbed(
            player->GetActorId(), flag.GetId(), player->GetTeam(), flag.GetTeam()));
        return true;
    }
    return false;
}

bool CheckFlagStatusProc::TryLeaveHome(GameLogicView::Flag& flag) {
    if (flag.GetState() != kFlagHome) return false;
    const float squared =
        FlagGeometry::SquaredHorizontalDistance(flag.GetActor()->GetPosition(), flag.GetHome());
    if (!FlagGeometry::IsBeyond(squared, distances.respawnDistance)) return false;
    // Queues the dropped event with no actor and the neutral team; this call does not change the
    // flag's state itself.
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagDropped(
        kNoActorId, flag.GetId(), kNeutralTeam, flag.GetTeam()));
    return true;
}

bool CheckFlagStatusProc::TryRecover(GameLogicView::Flag& flag) {
    if (flag.GetState() != kFlagDropped) return false;
    const Geometry::Vector3 flagPosition = flag.GetActor()->GetPosition();
    // The flag's own team recovers it within the pick-up distance; the first living player in
    // range does it.
    for (Player* player : LivingPlayers(flag.GetTeam())) {
        const float squared =
            FlagGeometry::SquaredDistance(PositionOf(player->GetActor()), flagPosition);
        if (!FlagGeometry::IsWithin(squared, distances.pickUpDistance)) continue;
        flag.Recover(player->GetActorId());
        return true;
    }
    return false;
}

bool CheckFlagStatusProc::TryCapture(GameLogicView::Flag& flag) {
    if (flag.GetState() != kFlagCarried && flag.GetState() != kFlagDropped) return false;
    VumbaGameLogic* logic = flagMan->GetLogic();
    const CapMan* capMan = logic != nullptr ? logic->GetCapMan() : nullptr;
    for (uint8_t team = 0; team < 2; ++team) {
        // capturePoints is refilled with copies on every call, and is empty when there is no
        // CapMan.
        capturePoints[team] =
            capMan != nullptr ? capMan->GetCapturePoints(team) : std::vector<Geometry::Vector3>();
    }

    // A team-0 flag is captured at the points of team 1, any other at team 0's.
    const uint8_t capturingTeam = OtherTeam(flag.GetTeam());
    const Geometry::Vector3 flagPosition = flag.GetActor()->GetPosition();
    for (const Geometry::Vector3& point : capturePoints[capturingTeam]) {
        const float squared = FlagGeometry::SquaredDistance(point, flagPosition);
        if (!FlagGeometry::IsWithin(squared, distances.captureDistance)) continue;

        // Taken before MarkCaptured, so the holder is released only for a flag captured in hand,
        // not for one that lay dropped at the point.
        const bool wasCarried = flag.GetState() == kFlagCarried;
        const BlockDataPtr& block = flag.GetBlock();
        if (block && block->GetState() != kBlockPlaced && block->GetState() != kBlockFading) {
            // At rest for the rest of its short life: the actor is deleted
            // when the flag leaves the map.
            block->SetState(kBlockPlaced);
        }
        flag.MarkCaptured();
        if (wasCarried) {
            if (PlayerManager* players = flagMan->GetPlayerManager()) {
                players->ReleaseFlag(flag.GetHolder(), flag.GetId());
            }
        }
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagCaptured(
            flag.GetHolder(), capturingTeam, flag.GetTeam(), flag.GetId(), point));
        if (logic != nullptr) {
            // The score is given the captured flag's team, not the capturing team.
            if (ScoreMan* score = logic->GetScoreMan()) score->OnFlagCaptured(flag.GetTeam());
        }
        return true;
    }
    return false;
}

}  // namespace GameLogicView
