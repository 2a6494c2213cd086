#pragma once
// The logic's record of one player: a person at this machine, a remote client
// or a bot. The spawn cycle, movement, the pouch and death fill it in.
#include <cstdint>
#include <memory>

#include "gamelogic/Actor.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

class Player {
public:
    explicit Player(const ActorPtr& actor);

    const ActorPtr& GetActor() const { return actor; }
    uint16_t GetActorId() const { return actorId; }
    void SetActorId(uint16_t id) { actorId = id; }
    uint8_t GetTeam() const { return team; }
    bool IsDead() const { return dead; }

    // Where the player's view looks; the block picker aims along it.
    const Geometry::Vector3& GetViewDirection() const { return viewDirection; }
    void SetViewDirection(const Geometry::Vector3& direction) { viewDirection = direction; }

private:
    ActorPtr actor;
    bool dead = true;
    uint16_t actorId = kNoActorId;
    uint8_t team = 0;
    Geometry::Vector3 viewDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace GameLogicView
