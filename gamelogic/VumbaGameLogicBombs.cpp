// VumbaGameLogic: bombs. Making a bomb a spawner asked for, and what an
// explosion does to the players near it.
#include <memory>

#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/BombPush.h"
#include "gamelogic/BombSpawnManager.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/GeometryQuaternion.h"
#include "util/Rand.h"

namespace GameLogicView {
namespace {

// Bombs use the object state that the create-block command names as its bomb kind.
constexpr uint32_t kBombObjectState = EventTypes::EventCommandCreateBlock::kBombKind;
constexpr uint8_t kBombTeam = 1;
constexpr float kBombScale = 2.0f;
constexpr float kBombSpeed = 7.0f;

// A single source, created on the first call and shared by every bomb request, so successive bombs
// draw different values from one sequence.
Utility::Implementation::IRandImpl<float>& BombRandom() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<float>> source =
        Utility::CreateRandFloat(50);
    return *source;
}

// Rotates the actor's extents and takes each component's absolute value. A quarter turn about y
// swaps the x and z reaches: (1, 2, 0.5) gives (0.5, 2, 1), never a negative reach.
Geometry::Vector3 AbsRotatedExtents(const Actor& actor) {
    return Geometry::AbsCopy(
        Geometry::QuatRotateVector(actor.GetOrientation(), actor.GetExtents()));
}

}  // namespace

// Without a spawn manager the spawner is not recorded.
void VumbaGameLogic::AddBombSpawner(uint32_t code, const Geometry::Vector3& position) {
    if (bombSpawnManager) bombSpawnManager->AddSpawner(code, position);
}

// Fills everything but the position, which the caller sets first. Each draw consumes the shared
// source in the fixed order below, so reordering the draws changes every bomb's values.
void VumbaGameLogic::MakeBombParams(ActorCreateParams& request) {
    Utility::Implementation::IRandImpl<float>& random = BombRandom();
    request.params = ActorParams(kBombTeam, kBombObjectState, ActorTypes::Box());
    request.requestedTags = ObjectStateTags();
    request.scale = {kBombScale, kBombScale, kBombScale};

    Geometry::Vector3 velocity;
    // A draw in −1..1 scaled by 7 puts each velocity component between −7 and 7.
    velocity.z = RandomRange::Draw(random, -1.0f, 1.0f) * kBombSpeed;
    velocity.y = RandomRange::Draw(random, -1.0f, 1.0f) * kBombSpeed;
    velocity.x = RandomRange::Draw(random, -1.0f, 1.0f) * kBombSpeed;
    request.velocity = velocity;

    RandomRange::Draw(random, 0.0f, 7.0f);  // only advances the source
    Geometry::Quaternion orientation;
    orientation.z = RandomRange::Draw(random, 0.0f, 1.0f);
    orientation.y = RandomRange::Draw(random, 0.0f, 1.0f);
    orientation.x = RandomRange::Draw(random, 0.0f, 1.0f);
    // w is drawn from a wider range, then the quaternion is normalised. For example, (0.5, 0.5,
    // 0.5, 2) has length about 2.18, giving w ≈ 0.92. If normalising fails, the bomb takes the
    // identity orientation.
    orientation.w = RandomRange::Draw(random, 0.0f, 4.0f);
    if (!Geometry::TryQuatNormalize(orientation)) orientation = Geometry::IdentityQuaternion;
    request.orientation = orientation;
}

void VumbaGameLogic::ApplyCreateBlock(const Geometry::Vector3& position) {
    ActorCreateParams request;
    request.position = position;
    MakeBombParams(request);
    ActorPtr bomb;
    CreateActor(request, bomb);
    // The bomb is registered with the spawn manager only when creation produced an actor, so the
    // manager never holds an id that was not issued.
    if (bomb && bombSpawnManager) bombSpawnManager->RegisterBomb(position, bomb->GetId());
}

// Players of the thrower's team, players without an actor, and players BombPush does not hit are
// skipped. A hit kills only a living, non-invincible player, but every hit player is pushed. The
// bomb is removed afterwards, whether or not anyone was hit.
void VumbaGameLogic::ApplyExplosion(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateExplosionData>();
    if (record == nullptr) return;
    const BombSettings& settings = BombSettings::Get();

    std::vector<Player*> players;
    playerManager.GetAllPlayers(players);
    for (Player* player : players) {
        if (player == nullptr || player->GetTeam() == record->throwerTeam) continue;
        const ActorPtr actor = player->GetActor();
        if (!actor) continue;
        const auto hit = BombPush::ForPlayer(record->position, actor->GetPosition(),
                                             AbsRotatedExtents(*actor), settings);
        if (!hit) continue;
        if (!player->IsDead() && !player->IsInvincible()) {
            player->Kill(hit->killDirection, hit->point, playerManager, record->throwerId,
                         hit->killImpulse);
        }
        // Applied outside the kill test, so dead and invincible players are also thrown by the
        // blast.
        actor->SetVelocity(Geometry::Add(actor->GetVelocity(), hit->velocityChange));
    }

    // The bomb is detached from BlockMan before the actor is deleted, the same order DeleteBlock
    // uses.
    if (blockMan) blockMan->DetachBlock(record->bombId);
    DeleteActor(record->bombId);
}

}  // namespace GameLogicView
