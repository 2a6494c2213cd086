#pragma once
// One object of the game (player, block, bomb, flag, ground, level object): its
// description and its physics body. The logic creates actors only through
// VumbaGameLogic::CreateActor and keeps them in its actor map by id.
#include <cstdint>
#include <memory>

#include "gamelogic/ActorParams.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

// A creation request: where and how the new actor starts, and what it is.
struct ActorCreateParams {
    Geometry::Vector3 position{0.0f, 0.0f, 0.0f};
    Geometry::Quaternion orientation = Geometry::IdentityQuaternion;
    Geometry::Vector3 velocity{0.0f, 0.0f, 0.0f};
    Geometry::Vector3 scale{1.0f, 1.0f, 1.0f};
    // Asset tags to use where the object state table leaves them unset.
    ObjectStateTags requestedTags;
    bool addToWorld = true;
    ActorParams params;
};

class Actor : public ActorParams {
public:
    explicit Actor(const ActorParams& params);
    ~Actor() override;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    Geometry::Vector3 GetPosition() const;
    Geometry::Vector3 GetVelocity() const;
    Geometry::Quaternion GetOrientation() const;

    void SetVelocity(const Geometry::Vector3& velocity);
    // Wakes a sleeping body that is not static.
    void Wake();
    // Attaches the body; the body takes the actor's id.
    void SetPhysBody(const std::shared_ptr<Physics::PhysBody>& body);
    const std::shared_ptr<Physics::PhysBody>& GetPhysBody() const { return physBody; }

    // Into and out of the physics world; nothing happens without a physics
    // process or when the actor already is where it is asked to go.
    void AddToWorld();
    void RemoveFromWorld();
    bool IsInWorld() const { return inWorld; }
    // The physics world has gone (the game was reset): the actor is out of it.
    void ForgetWorld();
    // Tells the physics world about a direct move of the body.
    void UpdateInWorld();

    void SetPosition(const Geometry::Vector3& position);
    void SetOrientation(const Geometry::Quaternion& orientation);
    void SetDrive(float x, float z);
    void ClearDrive();
    void Stop();
    void ApplyImpulseAtPoint(const Geometry::Vector3& point, const Geometry::Vector3& impulse);

    // The actor carried above this one (a player's block in hand).
    void SetCarried(const std::shared_ptr<Actor>& carried);
    void ClearCarried();
    std::shared_ptr<Actor> GetCarried() const { return carriedActor; }
    uint16_t GetCarriedId() const { return carriedActorId; }
    bool HasCarried() const { return carriedActorId < kNoActorId; }
    // Puts the carried actor's body 2 units above this actor, lifted by its
    // own rotated half-extents.
    void PlaceCarried();
    // Where PlaceCarried puts the carried actor's centre; this actor's own
    // position when it carries nothing.
    Geometry::Vector3 CarryPoint() const;

    // Writes the id into the actor and into its body.
    void AssignId(uint16_t id);

private:
    bool inWorld = false;
    std::shared_ptr<Actor> carriedActor;
    uint16_t carriedActorId = kNoActorId;
};

using ActorPtr = std::shared_ptr<Actor>;

}  // namespace GameLogicView
