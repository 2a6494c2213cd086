/*
 * Forwards an actor's queries and commands to its physics body. Without a body, the queries answer
 * with a zero vector or the identity rotation, and the commands do nothing. The inWorld flag
 * records whether the body was handed to the current physics process, so adding and removing each
 * take effect once and only while a process exists. A carried actor is kept by shared pointer next
 * to its id, and PlaceCarried moves its body to CarryPoint.
 */
#include "gamelogic/Actor.h"

#include "physics/PhysBody.h"
#include "physics/PhysProc.h"

namespace GameLogicView {

namespace {
// The carried actor floats this far above the carrier's centre.
constexpr float kCarryHeight = 2.0f;
}  // namespace

Actor::Actor(const ActorParams& params) : ActorParams(params) {}

// RemoveFromWorld needs physBody, so it runs before the body is released.
Actor::~Actor() {
    RemoveFromWorld();
    carriedActor.reset();
    physBody.reset();
}

Geometry::Vector3 Actor::GetPosition() const {
    return physBody ? physBody->GetPosition() : Geometry::Vector3{};
}

Geometry::Vector3 Actor::GetVelocity() const {
    return physBody ? physBody->GetVelocity() : Geometry::Vector3{};
}

Geometry::Quaternion Actor::GetOrientation() const {
    return physBody ? physBody->GetOrientation() : Geometry::IdentityQuaternion;
}

void Actor::SetVelocity(const Geometry::Vector3& velocity) {
    if (physBody) physBody->SetVelocity(velocity);
}

void Actor::Wake() {
    if (physBody && physBody->IsAsleep() && !physBody->IsStatic()) physBody->Wake();
}

void Actor::SetPhysBody(const std::shared_ptr<Physics::PhysBody>& body) {
    physBody = body;
    // The body gets kNoActorId here when no id is assigned yet; AssignId rewrites it later.
    if (physBody) physBody->SetActorId(actorId);
}

void Actor::AddToWorld() {
    if (inWorld || !physBody || Physics::PhysProc::GetCurrent() == nullptr) return;
    Physics::PhysProc::AddBody(physBody);
    // Set only once the body is handed over, so a second call returns early.
    inWorld = true;
}

void Actor::RemoveFromWorld() {
    if (!inWorld || !physBody || Physics::PhysProc::GetCurrent() == nullptr) return;
    Physics::PhysProc::RemoveBody(physBody);
    inWorld = false;
}

void Actor::ForgetWorld() {
    // Clears the flag without calling RemoveBody, so later RemoveFromWorld calls, the destructor's
    // included, leave the gone world alone.
    inWorld = false;
}

void Actor::UpdateInWorld() {
    if (inWorld && physBody) Physics::PhysProc::UpdateBody(physBody);
}

void Actor::SetPosition(const Geometry::Vector3& position) {
    if (physBody) physBody->SetPosition(position);
}

void Actor::SetOrientation(const Geometry::Quaternion& orientation) {
    if (physBody) physBody->SetOrientation(orientation);
}

void Actor::SetDrive(float x, float z) {
    if (physBody) physBody->SetDrive(x, z);
}

void Actor::ClearDrive() {
    if (physBody) physBody->ClearDrive();
}

void Actor::Stop() {
    if (physBody) physBody->Stop();
}

void Actor::ApplyImpulseAtPoint(const Geometry::Vector3& point, const Geometry::Vector3& impulse) {
    if (physBody) physBody->ApplyImpulseAtPoint(point, impulse);
}

void Actor::SetCarried(const std::shared_ptr<Actor>& carried) {
    carriedActor = carried;
    carriedActorId = carried ? carried->GetId() : kNoActorId;
}

void Actor::ClearCarried() {
    carriedActor.reset();
    carriedActorId = kNoActorId;
}

Geometry::Vector3 Actor::CarryPoint() const {
    const Geometry::Vector3 here = GetPosition();
    if (!carriedActor) return here;
    // The y of the carried actor's rotated half-extents is used as is: an upright unit cube gives
    // 0.5, so a carrier at y = 1 yields y = 3.5.
    const Geometry::Vector3 lift =
        Geometry::QuatRotateVector(carriedActor->GetOrientation(), carriedActor->halfExtents);
    return Geometry::Vector3{here.x, here.y + kCarryHeight + lift.y, here.z};
}

void Actor::PlaceCarried() {
    if (!carriedActor || !carriedActor->physBody || !physBody) return;
    // A plain position write; the physics world is not told through UpdateInWorld here.
    carriedActor->SetPosition(CarryPoint());
}

void Actor::AssignId(uint16_t id) {
    actorId = id;
    if (physBody) physBody->SetActorId(id);
}

}  // namespace GameLogicView
