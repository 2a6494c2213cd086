#include "physics/PhysWorld.h"

#include <algorithm>
#include <cmath>

#include "util/HtmlLog.h"

namespace Physics {

PhysWorld::PhysWorld(uint32_t seed)
    : grid(kGridCellSize), contactPool(32), shuffleSource(Utility::CreateRandLong(seed)) {}

PhysWorld::~PhysWorld() {
    // Bodies may outlive the world in their actors: leave them without links into it.
    for (auto* list : {&active, &sleeping}) {
        for (const auto& body : *list) {
            body->contacts.clear();
            body->world = nullptr;
        }
    }
}

void PhysWorld::AddBody(const std::shared_ptr<PhysBody>& body) {
    if (!body) return;
    if (body->world != nullptr) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "PhysWorld::AddBody: body of actor %u is already in a world",
                                static_cast<unsigned>(body->actorId));
        return;
    }
    body->world = this;
    body->inSleepingList = false;
    body->contacts.clear();
    active.push_back(body);
}

void PhysWorld::RemoveFromList(PhysBody& body) {
    auto& list = body.inSleepingList ? sleeping : active;
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [&](const std::shared_ptr<PhysBody>& b) { return b.get() == &body; });
    if (found != list.end()) list.erase(found);
    body.world = nullptr;
    body.inSleepingList = false;
}

void PhysWorld::RemoveBody(const std::shared_ptr<PhysBody>& body) {
    if (!body || body->world != this) return;
    // Keep the body alive while it wakes its neighbours, whoever else lets it go.
    const std::shared_ptr<PhysBody> keep = body;
    RemoveFromList(*body);
    UpdateBodyInner(*body, true);
    grid.Remove(body.get());
    body->contacts.clear();
}

void PhysWorld::UpdateBody(const std::shared_ptr<PhysBody>& body) {
    if (!body || body->world != this) return;
    ++testStamp;
    // A body moved by the logic must be found at its new place by the queries that follow.
    if (grid.IsRegistered(body.get())) grid.Update(body.get(), BoundsOf(*body));
    UpdateBodyInner(*body, false);
}

float PhysWorld::ClampTimeStep(float dt) {
    if (dt > kMaxTimeStep) return kMaxTimeStep;
    // A zero step still advances the world a little; a negative or non-finite one would run it
    // backwards or fill it with NaN.
    if (!(dt > 0.0f)) return kMinTimeStep;
    return dt;
}

void PhysWorld::Step(float requestedDt) {
    dt = ClampTimeStep(requestedDt);
    PartitionSleeping();
    SyncShapes();
    ++stepCounter;
    firstPass = true;
    PredictContacts(dt);
    ResolvePass(dt, true);
    for (const auto& body : active) body->IntegrateVelocity(dt);
    ResolvePass(dt, false);
    firstPass = false;
    for (const auto& body : active) body->IntegratePosition(dt);
    ++stepCounter;
    UpdateSleep(dt);
    lastStats = stats;
    stats = PhysStats{};
}

void PhysWorld::ReleaseContacts() {
    for (PhysContact* contact : contacts) contactPool.Free(contact);
    contacts.clear();
}

void PhysWorld::PartitionSleeping() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        PhysBody& body = *active[i];
        body.contacts.clear();
        if (body.asleep) {
            grid.Update(&body, BoundsOf(body));
            body.inSleepingList = true;
            sleeping.push_back(std::move(active[i]));
        } else {
            if (kept != i) active[kept] = std::move(active[i]);
            ++kept;
        }
    }
    active.resize(kept);

    kept = 0;
    for (std::size_t i = 0; i < sleeping.size(); ++i) {
        PhysBody& body = *sleeping[i];
        body.contacts.clear();
        if (!body.asleep) {
            UpdateBodyInner(body, false);
            body.inSleepingList = false;
            active.push_back(std::move(sleeping[i]));
        } else {
            if (kept != i) sleeping[kept] = std::move(sleeping[i]);
            ++kept;
        }
    }
    sleeping.resize(kept);
    ReleaseContacts();
}

void PhysWorld::SyncShapes() {
    for (const auto& body : active) body->shape.positionCopy = body->state.position;
}

void PhysWorld::PredictContacts(float dt) {
    snapshots.resize(active.size());
    for (std::size_t i = 0; i < active.size(); ++i) {
        const PhysBody& body = *active[i];
        snapshots[i].state = body.state;
        for (int k = 0; k < 3; ++k) snapshots[i].axes[k] = body.shape.axes[k];
    }
    for (const auto& body : active) body->IntegrateVelocity(dt);
    for (const auto& body : active) body->IntegratePosition(dt);
    FindContacts(dt);
    for (const PhysContact* contact : contacts) AppendCollisionRecord(*contact);
    for (std::size_t i = 0; i < active.size(); ++i) {
        PhysBody& body = *active[i];
        body.state = snapshots[i].state;
        for (int k = 0; k < 3; ++k) body.shape.axes[k] = snapshots[i].axes[k];
        body.shape.centre = body.state.position;
        body.InvalidateBounds();
    }
}

void PhysWorld::AppendCollisionRecord(const PhysContact& contact) {
    const PhysBody& a = *contact.bodyA;
    const PhysBody& b = *contact.bodyB;
    CollisionRecord record;
    const float speed = Dot3(contact.normal, Minus(a.state.velocity, b.state.velocity));
    if (std::fabs(speed) < kSlowTouchSpeed) {
        record.kind = CollisionRecord::kSlowTouch;
        record.normalSpeed = 0.0f;
    } else {
        record.kind = CollisionRecord::kImpact;
        record.normalSpeed = speed;
    }
    record.point = contact.referencePoint;
    record.normal = contact.normal;
    record.idA = a.actorId;
    record.massA = a.massProps.mass;
    record.idB = b.actorId;
    record.massB = b.massProps.mass;
    records.push_back(record);
}

void PhysWorld::UpdateSleep(float dt) {
    for (const auto& body : active) {
        // A driven body is a player: it stays awake so that a player who stands still and only
        // turns is still simulated and reported every step.
        if (body->IsStatic() || body->asleep || body->driven) continue;
        if (body->IsMoving()) {
            body->restTimer = 0.0f;
        } else {
            body->restTimer += dt;
        }
    }
    SleepRestingIslands();
}

int PhysWorld::IslandRoot(int index) {
    while (islandParent[index] != index) {
        islandParent[index] = islandParent[islandParent[index]];
        index = islandParent[index];
    }
    return index;
}

// Bodies that rest on each other sleep together, once every one of them has rested long enough:
// a body that went to sleep alone under bodies still settling would take their weight without
// moving and be woken by it again and again, so a pile would never come to rest.
void PhysWorld::SleepRestingIslands() {
    const int count = static_cast<int>(active.size());
    islandParent.resize(active.size());
    islandReady.assign(active.size(), 1);
    for (int i = 0; i < count; ++i) islandParent[i] = i;
    auto joins = [](const PhysBody& body) {
        return !body.inSleepingList && !body.IsStatic() && !body.driven && !body.asleep;
    };
    for (const PhysContact* contact : contacts) {
        const PhysBody& a = *contact->bodyA;
        const PhysBody& b = *contact->bodyB;
        // A body still on the move does not hold up the rest: it may be sliding past or
        // rocking on an edge for a long while.
        if (!joins(a) || !joins(b) || a.restTimer == 0.0f || b.restTimer == 0.0f) continue;
        const int rootA = IslandRoot(a.activeIndex);
        const int rootB = IslandRoot(b.activeIndex);
        if (rootA != rootB) islandParent[rootA] = rootB;
    }
    for (int i = 0; i < count; ++i) {
        const PhysBody& body = *active[i];
        if (joins(body) && body.restTimer < kSleepTime) islandReady[IslandRoot(i)] = 0;
    }
    for (int i = 0; i < count; ++i) {
        PhysBody& body = *active[i];
        if (!joins(body) || body.restTimer < kSleepTime) continue;
        if (islandReady[IslandRoot(i)] || body.restTimer >= kLoneSleepTime) {
            body.Sleep();
        }
    }
}

void PhysWorld::CollectNewContacts(std::vector<CollisionRecord>& out) {
    for (CollisionRecord& r : records) {
        if (r.idB < r.idA) {
            std::swap(r.idA, r.idB);
            std::swap(r.massA, r.massB);
            r.normalSpeed = -r.normalSpeed;
            r.normal = Times(r.normal, -1.0f);
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const CollisionRecord& x, const CollisionRecord& y) {
                         if (x.idA != y.idA) return x.idA < y.idA;
                         if (x.idB != y.idB) return x.idB < y.idB;
                         return x.kind < y.kind;
                     });
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0 && records[i].idA == records[i - 1].idA && records[i].idB == records[i - 1].idB) {
            continue;
        }
        out.push_back(records[i]);
    }
    records.clear();
}

void PhysWorld::CollectMovedBodies(std::vector<MoveRecord>& out) const {
    for (const auto& body : active) {
        const bool movedThisStep =
            Geometry::NotEqual(body->state.position, body->shape.positionCopy);
        if (!movedThisStep && IsZero3(body->state.angularVelocity) && !body->driven) continue;
        MoveRecord record;
        record.actorId = body->actorId;
        record.position = body->state.position;
        record.velocity = body->state.velocity;
        record.orientation = body->state.orientation;
        out.push_back(record);
    }
}

}  // namespace Physics
