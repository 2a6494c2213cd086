// BlockMan: blocks that hit blocks. A thrown bomb goes off; a thrown block
// that hits a wall knocks the struck block (and what rested on it) loose.
#include <cmath>

#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"

namespace GameLogicView {

namespace {
// The object state of a bomb.
constexpr uint32_t kBombObjectState = 9;

// A null block or actor counts as no bomb, so the possibly empty results of GetBlockData can be
// passed straight in.
bool IsBomb(const BlockDataPtr& block) {
    return block && block->GetActor() && block->GetActor()->objectStateTag == kBombObjectState;
}

bool IsThrownBomb(const BlockDataPtr& block) {
    return IsBomb(block) && block->GetState() == kBlockThrown;
}

// Dereferences both records without a check; OnBlockCollision calls it only after testing that
// both exist. A solid placed block is never knocked.
bool IsKnockable(const BlockDataPtr& placed, const BlockDataPtr& thrown) {
    return placed->GetState() == kBlockPlaced && thrown->GetState() == kBlockThrown &&
           !placed->IsSolid();
}

// Read on the first call and kept in a function-local static, so later changes to the
// configuration are not seen; BlockCollisionSpeedFactor works the same way.
float BlockCollisionImpulse() {
    static const float factor = LogicConfig::ReadFloat("LOGIC", "BlockCollisionImpulse", 400.0f);
    return factor;
}

float BlockCollisionSpeedFactor() {
    static const float factor =
        LogicConfig::ReadFloat("LOGIC", "BlockCollisionSpeedFactor", 400.0f);
    return factor;
}
}  // namespace

bool BlockMan::OnBlockCollision(const EventTypes::EventUpdateCollisionData& record) {
    const BlockDataPtr a = GetBlockData(record.actorIdA);
    const BlockDataPtr b = GetBlockData(record.actorIdB);

    const bool aThrownBomb = IsThrownBomb(a);
    const bool bThrownBomb = IsThrownBomb(b);
    // A block goes off when it is a thrown bomb, or a resting bomb struck by a thrown bomb; a
    // thrown bomb hitting a resting bomb sets both flags.
    const bool aExplodes = aThrownBomb || (IsBomb(a) && bThrownBomb);
    const bool bExplodes = bThrownBomb || (IsBomb(b) && aThrownBomb);
    if (aExplodes) {
        if (aThrownBomb) {
            ExplodeBomb(a, a->GetHolder(), static_cast<int8_t>(a->GetTeam()));
        } else {
            // The struck bomb takes the thrown bomb's holder and team, so its explosion one chain
            // delay later is credited to that thrower.
            a->SetHolder(b->GetHolder());
            a->SetTeam(b->GetTeam());
            ScheduleChainExplosion(a, a->GetHolder(), static_cast<int8_t>(a->GetTeam()), 1);
        }
    }
    if (bExplodes) {
        if (!bThrownBomb) {
            b->SetHolder(a->GetHolder());
            b->SetTeam(a->GetTeam());
            ScheduleChainExplosion(b, b->GetHolder(), static_cast<int8_t>(b->GetTeam()), 1);
        } else if (aExplodes && aThrownBomb) {
            ScheduleChainExplosion(b, b->GetHolder(), static_cast<int8_t>(b->GetTeam()), 1);
        } else {
            ExplodeBomb(b, b->GetHolder(), static_cast<int8_t>(b->GetTeam()));
        }
    }
    // Any explosion ends the handling: no free timer starts and no wall is knocked.
    if (aExplodes || bExplodes) return false;

    if (a && a->GetState() == kBlockThrown) StartFreeTimer(a);
    if (b && b->GetState() == kBlockThrown) StartFreeTimer(b);

    if (a && b) {
        if (IsKnockable(a, b)) {
            KnockLoose(a, b, record.contactNormal, record.impactSpeed, record.contactPoint);
        } else if (IsKnockable(b, a)) {
            // b is the struck block here, so the record's contact normal is negated for the push.
            KnockLoose(b, a, Geometry::NegateVector3(record.contactNormal), record.impactSpeed,
                       record.contactPoint);
        }
    }
    return false;
}

void BlockMan::KnockLoose(const BlockDataPtr& placed, const BlockDataPtr& thrown,
                          const Geometry::Vector3& pushDirection, float impactSpeed,
                          const Geometry::Vector3& contactPoint) {
    SplitUnit(placed);
    QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateBlockActive>(thrown->GetId()));
    const ActorPtr& actor = placed->GetActor();
    if (!actor) return;
    // SplitUnit has made the struck block free, so the physics moves it away
    // from the thrower's block.
    actor->SetVelocity(
        Geometry::Scale(pushDirection, std::abs(impactSpeed * BlockCollisionSpeedFactor())));
    // The impulse is |impactSpeed| times the impulse factor at the contact point. With impactSpeed
    // -2 and both factors 400, the velocity set above and this impulse are each 800 along
    // pushDirection.
    actor->ApplyImpulseAtPoint(
        contactPoint,
        Geometry::Scale(pushDirection, std::abs(impactSpeed) * BlockCollisionImpulse()));
}

}  // namespace GameLogicView
