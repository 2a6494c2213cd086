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
            body->inSleepingList = false;
            body->hasAttention = false;
            body->gridRegistration = GridRegistration{};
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
    if (body.inSleepingList) {
        // The last sleeping body takes the removed one's place.
        const std::size_t index = body.sleepingIndex;
        if (index + 1 != sleeping.size()) {
            sleeping[index] = std::move(sleeping.back());
            sleeping[index]->sleepingIndex = index;
        }
        sleeping.pop_back();
        if (body.hasAttention) {
            attention.erase(std::find(attention.begin(), attention.end(), &body));
            body.hasAttention = false;
        }
    } else {
        const auto found =
            std::find_if(active.begin(), active.end(),
                         [&](const std::shared_ptr<PhysBody>& b) { return b.get() == &body; });
        if (found != active.end()) active.erase(found);
    }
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

void PhysWorld::AddToSleeping(std::shared_ptr<PhysBody> body) {
    body->inSleepingList = true;
    // Asleep, its momenta are zero: nothing the wake check would still have to put to rest.
    body->moved = false;
    body->sleepingIndex = sleeping.size();
    sleeping.push_back(std::move(body));
}

void PhysWorld::ClearAttention() {
    for (PhysBody* body : attention) body->hasAttention = false;
    attention.clear();
}

void PhysWorld::PartitionSleeping() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        PhysBody& body = *active[i];
        body.contacts.clear();
        if (body.asleep) {
            grid.Update(&body, BoundsOf(body));
            AddToSleeping(std::move(active[i]));
        } else {
            if (kept != i) active[kept] = std::move(active[i]);
            ++kept;
        }
    }
    active.resize(kept);

    // Only sleeping bodies that something happened to can have woken or hold contacts. A woken
    // body's collision update may wake more of them, which join the end of the list.
    for (std::size_t i = 0; i < attention.size(); ++i) {
        PhysBody& body = *attention[i];
        body.contacts.clear();
        if (body.asleep || !body.inSleepingList) continue;
        UpdateBodyInner(body, false);
        const std::size_t index = body.sleepingIndex;
        std::shared_ptr<PhysBody> moving = std::move(sleeping[index]);
        if (index + 1 != sleeping.size()) {
            sleeping[index] = std::move(sleeping.back());
            sleeping[index]->sleepingIndex = index;
        }
        sleeping.pop_back();
        body.inSleepingList = false;
        active.push_back(std::move(moving));
    }
    ClearAttention();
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
    // Sorted by (id A, id B, kind) and, within equal keys, by place in the list: one 64-bit key
    // per record sorts far faster than the records themselves. The kinds are 0 and 1.
    constexpr int kIndexBits = 31;
    constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
    sortKeys.clear();
    for (std::size_t i = 0; i < records.size() && i <= kIndexMask; ++i) {
        const CollisionRecord& r = records[i];
        const uint64_t kind = r.kind == CollisionRecord::kImpact ? 0 : 1;
        sortKeys.push_back(uint64_t{r.idA} << 48 | uint64_t{r.idB} << 32 | kind << kIndexBits | i);
    }
    std::sort(sortKeys.begin(), sortKeys.end());
    for (std::size_t k = 0; k < sortKeys.size(); ++k) {
        // The first record of each pair.
        if (k > 0 && (sortKeys[k] >> 32) == (sortKeys[k - 1] >> 32)) continue;
        out.push_back(records[sortKeys[k] & kIndexMask]);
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
