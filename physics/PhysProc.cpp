#include "physics/PhysProc.h"

#include "app/core/PerfMon.h"
#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"

namespace Physics {

namespace {

PhysProc* current = nullptr;

}  // namespace

PhysProc::PhysProc(ActorTypeLookup owner, uint32_t seed)
    : IProcess(ProcessSystem::PROCESS_PHYSICS), world(seed), owner(std::move(owner)) {}

PhysProc::~PhysProc() {
    // Never leave the forwarders pointing at a dead process.
    if (current == this) current = nullptr;
}

void PhysProc::SetCurrent(PhysProc* process) {
    current = process;
}

PhysProc* PhysProc::GetCurrent() {
    return current;
}

void PhysProc::AddBody(const std::shared_ptr<PhysBody>& body) {
    if (current != nullptr) current->world.AddBody(body);
}

void PhysProc::RemoveBody(const std::shared_ptr<PhysBody>& body) {
    if (current != nullptr) current->world.RemoveBody(body);
}

void PhysProc::UpdateBody(const std::shared_ptr<PhysBody>& body) {
    if (current != nullptr) current->world.UpdateBody(body);
}

void PhysProc::OnUpdate(int ms) {
    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.BeginSection("PHYS");
    const float dt = static_cast<float>(ms / 1000.0);
    world.Step(dt);
    collisions.clear();
    world.CollectNewContacts(collisions);
    for (const CollisionRecord& record : collisions) SendCollisionEvent(record, owner);
    moves.clear();
    world.CollectMovedBodies(moves);
    for (const MoveRecord& record : moves) SendMoveEvent(record);
    profiler.EndSection();
}

void PhysProc::SendCollisionEvent(const CollisionRecord& record, const ActorTypeLookup& owner) {
    if (record.kind != CollisionRecord::kImpact) return;
    auto* event = new EventTypes::EventUpdateCollision(
        static_cast<uint32_t>(record.kind), record.normalSpeed, record.point, record.normal,
        record.idA, record.massA, record.idB, record.massB);
    auto* data = event->GetDataAs<EventTypes::EventUpdateCollisionData>();
    ActorType type;
    if (owner && owner(record.idA, type)) {
        data->typeNameA = type.name;
        data->typeIdA = type.id;
    }
    type = ActorType{};
    if (owner && owner(record.idB, type)) {
        data->typeNameB = type.name;
        data->typeIdB = type.id;
    }
    EventSystem::SafeQueueEvent(event);
}

void PhysProc::SendMoveEvent(const MoveRecord& record) {
    EventSystem::SafeQueueEvent(
        new EventTypes::EventUpdateActorMove(record.actorId, record.position, record.orientation));
}

}  // namespace Physics
