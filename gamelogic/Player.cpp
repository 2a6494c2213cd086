/*
 * Builds a player around its actor, caching the actor's id and team and a pouch limit taken from
 * [LOGIC] PouchSize. Body queries are forwarded to the actor, with a zero vector or the identity
 * rotation when there is none.
 */
#include "gamelogic/Player.h"

#include "gamelogic/LogicConfig.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {
// The held-blocks record a joining client receives has room for 16 pouch
// blocks beside the one in hand.
constexpr uint32_t kMaxPouchSize = 16;

uint32_t ReadPouchSize() {
    uint32_t size = LogicConfig::ReadUInt("LOGIC", "PouchSize", 5);
    // Example: a PouchSize of 20 logs a warning and gives 16; the default of 5 and a value of 0
    // pass unchanged.
    if (size > kMaxPouchSize) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "Player::Player: [LOGIC] PouchSize %u is more than a pouch can "
                                "hold; %u is used",
                                size, kMaxPouchSize);
        size = kMaxPouchSize;
    }
    return size;
}

uint32_t PouchSize() {
    // Function-local static, so the file is read and any warning is logged once, when the first
    // player is made.
    static const uint32_t size = ReadPouchSize();
    return size;
}
}  // namespace

Player::Player(const ActorPtr& actor)
    : actor(actor), pouchLimit(PouchSize()), random(Utility::CreateRandFloat(1)) {
    // Without an actor, actorId stays kNoActorId and team stays 0.
    if (actor) {
        actorId = actor->GetId();
        team = actor->GetTeam();
    }
}

Geometry::Vector3 Player::GetPosition() const {
    return actor ? actor->GetPosition() : Geometry::Vector3{};
}

Geometry::Vector3 Player::GetVelocity() const {
    return actor ? actor->GetVelocity() : Geometry::Vector3{};
}

Geometry::Quaternion Player::GetOrientation() const {
    return actor ? actor->GetOrientation() : Geometry::IdentityQuaternion;
}

}  // namespace GameLogicView
