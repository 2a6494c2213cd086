#include "physics/PhysProc.h"

#include <algorithm>
#include <cmath>

#include "app/core/PerfMon.h"
#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "physics/PhysMath.h"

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

// A frame longer than the longest step is cut into equal steps, so the world keeps the
// logic's time (the frame clock caps a frame at 100 ms) while no single step grows past what
// the solver holds together. A frame in which a body flies fast is cut finer still: contacts
// are found where each step leaves the bodies, so a thrown block that crossed a player or a
// wall within one step would pass through it unseen. Each step's impacts are reported; a body
// that moved in several steps (or updates, while moves are held) is reported once, where the
// last step left it.
void PhysProc::OnUpdate(int ms) {
    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.BeginSection("PHYS");
    const int steps = StepsForFrame(ms, FastestMeetingSpeed(ms));
    const float dt = static_cast<float>(ms / 1000.0 / steps);
    for (int step = 0; step < steps; ++step) {
        world.Step(dt);
        collisions.clear();
        world.CollectNewContacts(collisions);
        for (const CollisionRecord& record : collisions) SendCollisionEvent(record, owner);
        world.CollectMovedBodies(moves);
    }
    if (movesHeld) {
        movesWaiting = true;
    } else {
        if (steps > 1 || movesWaiting) KeepLastMoveOfEachBody(moves);
        for (const MoveRecord& record : moves) SendMoveEvent(record);
        moves.clear();
        movesWaiting = false;
    }
    profiler.EndSection();
}

int PhysProc::StepsForFrame(int ms, float fastestSpeed) {
    const int maxStepMs = static_cast<int>(PhysWorld::kMaxTimeStep * 1000.0f + 0.5f);
    int steps = ms > maxStepMs ? (ms + maxStepMs - 1) / maxStepMs : 1;
    const double travel = static_cast<double>(fastestSpeed) * ms / 1000.0;
    if (travel > kMaxStepTravel) {
        const int byTravel = static_cast<int>(std::ceil(travel / kMaxStepTravel));
        steps = std::max(steps, std::min(byTravel, kMaxStepsForSpeed));
    }
    return steps;
}

// A body flying through open air cannot pass through anything, however fast: a block that a bomb
// sends high over the level does not cut the whole world's frame into short steps. A fast body
// counts when another box lies within the frame's travel of its own, the other's travel included
// (no body moves further than the fastest).
float PhysProc::FastestMeetingSpeed(int ms) const {
    const float seconds = static_cast<float>(ms) / 1000.0f;
    float fastestSq = 0.0f;
    // A body added since the last step is not in the grid yet, where the others would find it.
    bool allInGrid = true;
    for (const auto& body : world.ActiveBodies()) {
        allInGrid = allInGrid && world.Grid().IsRegistered(body.get());
        if (body->IsStatic() || body->IsAsleep()) continue;
        fastestSq = std::max(fastestSq, LengthSq3(body->GetVelocity()));
    }
    const float fastest = std::sqrt(fastestSq);
    if (fastest * seconds <= kMaxStepTravel || !allInGrid) return fastest;
    float meeting = 0.0f;
    for (const auto& body : world.ActiveBodies()) {
        if (body->IsStatic() || body->IsAsleep()) continue;
        const float speed = std::sqrt(LengthSq3(body->GetVelocity()));
        if (speed <= meeting) continue;
        const bool fast = speed * seconds > kMaxStepTravel;
        if (!fast || world.MayMeetWithin(*body, (speed + fastest) * seconds)) meeting = speed;
    }
    return meeting;
}

void PhysProc::KeepLastMoveOfEachBody(std::vector<MoveRecord>& records) {
    // The table is made once and cleared record by record afterwards: filling 64 K flags for
    // every frame cut into steps cost more than the records themselves.
    if (seenActors.empty()) seenActors.assign(0x10000, false);
    std::size_t kept = records.size();
    for (std::size_t i = records.size(); i-- > 0;) {
        const uint16_t id = records[i].actorId;
        if (id != MoveRecord{}.actorId) {  // bodies without an actor are all kept
            if (seenActors[id]) continue;
            seenActors[id] = true;
        }
        records[--kept] = records[i];
    }
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kept));
    for (const MoveRecord& record : records) seenActors[record.actorId] = false;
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
