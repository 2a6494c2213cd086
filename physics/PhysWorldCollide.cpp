// Collision detection of the world: grid upkeep, the pair tests and the collision update of a
// single body, which wakes the sleeping stacks resting on it.
#include <algorithm>

#include "physics/BoxBox.h"
#include "physics/PhysWorld.h"

namespace Physics {

const Bounds& PhysWorld::BoundsOf(PhysBody& body) {
    if (body.boundsStamp != stepCounter) {
        body.bounds = body.shape.ComputeBounds();
        body.boundsStamp = stepCounter;
    }
    return body.bounds;
}

bool PhysWorld::MayMeetWithin(const PhysBody& body, float distance) const {
    Bounds reach = body.shape.ComputeBounds();
    const Vector3 widen{distance, distance, distance};
    reach.min = Minus(reach.min, widen);
    reach.max = Plus(reach.max, widen);
    bool meets = false;
    grid.ForEachCandidate(reach, [&](const PhysBody* other) {
        if (meets || other == &body) return;
        const Bounds box = other->shape.ComputeBounds();
        meets = box.min.x <= reach.max.x && box.max.x >= reach.min.x &&
                box.min.y <= reach.max.y && box.max.y >= reach.min.y &&
                box.min.z <= reach.max.z && box.max.z >= reach.min.z;
    });
    return meets;
}

void PhysWorld::UpdateGrid() {
    for (const auto& body : active) grid.Update(body.get(), BoundsOf(*body));
}

void PhysWorld::FindContacts(float dt) {
    UpdateGrid();
    for (std::size_t i = 0; i < active.size(); ++i) active[i]->activeIndex = static_cast<int>(i);
    // Two active bodies would test each other from both sides and get the same answer twice:
    // only the first of the two tests is made. One contact per pair is solved once per sweep;
    // the pair's mirror image would only double the work (and, solved twice as often, kept
    // high stacks from ever settling).
    pairBothWays = true;
    for (const auto& body : active) {
        ++testStamp;
        body->testStamp = testStamp;
        // UpdateGrid has just registered the body with the cells of its current bounds.
        CollideBody(*body, grid.RegisteredCells(body.get()), kStepTolerance, false, true);
    }
    pairBothWays = false;
    ShuffleContacts();
    for (PhysContact* contact : contacts) PrepareContact(*contact, dt);
    LoadSolver();
}

void PhysWorld::ShuffleContacts() {
    // Fisher-Yates from the back, so every order is equally likely.
    for (std::size_t i = contacts.size(); i > 1; --i) {
        shuffleSource->SetRange(0, static_cast<long>(i - 1));
        const auto j = static_cast<std::size_t>(shuffleSource->Next());
        std::swap(contacts[i - 1], contacts[j]);
    }
}

inline bool PhysWorld::TestPair(PhysBody& candidate, PhysBody& body, float tolerance,
                                bool sleepingOnly, bool makeContacts) {
    if (candidate.testStamp == testStamp) {
        ++stats.alreadyTested;
        return false;
    }
    candidate.testStamp = testStamp;
    if (pairBothWays && IsActiveBefore(candidate, body)) {
        ++stats.alreadyTested;
        return false;
    }

    const bool skip = sleepingOnly ? !candidate.asleep : (candidate.asleep && body.asleep);
    if (skip) {
        ++stats.sleepFiltered;
        return false;
    }

    const Vector3 offset = Minus(candidate.state.position, body.state.position);
    const float reach =
        body.massProps.boundingRadius + candidate.massProps.boundingRadius + tolerance;
    if (LengthSq3(offset) > reach * reach) {
        ++stats.sphereRejected;
        return false;
    }

    return TestBounds(candidate, body, tolerance, makeContacts);
}

// The dearer half of a pair test: bounding boxes, then the box test itself.
bool PhysWorld::TestBounds(PhysBody& candidate, PhysBody& body, float tolerance,
                           bool makeContacts) {
    const Bounds& own = BoundsOf(body);
    const Bounds& other = BoundsOf(candidate);
    const float widen = 1.0f + tolerance;
    const Vector3 size = Minus(other.max, other.min);
    const bool inside =
        other.min.x >= own.min.x - widen * size.x && other.min.x <= own.max.x + widen * size.x &&
        other.min.y >= own.min.y - widen * size.y && other.min.y <= own.max.y + widen * size.y &&
        other.min.z >= own.min.z - widen * size.z && other.min.z <= own.max.z + widen * size.z;
    if (!inside) {
        ++stats.boxRejected;
        return false;
    }

    ++stats.narrowTests;
    PhysContact* contact = contactPool.Allocate();
    if (BoxBox(body.shape, candidate.shape, *contact, makeContacts, tolerance)) {
        contact->bodyA = &body;
        contact->bodyB = &candidate;
        contact->done = false;
        contact->prepared = false;
        contacts.push_back(contact);
        ++stats.contactsMade;
    } else {
        contactPool.Free(contact);
    }
    return true;
}

void PhysWorld::CollideBody(PhysBody& body, const CellRange& cells, float tolerance,
                            bool sleepingOnly, bool makeContacts) {
    grid.ForEachCandidate(cells, BoundsOf(body), [&](PhysBody* candidate) {
        TestPair(*candidate, body, tolerance, sleepingOnly, makeContacts);
    });
}

bool PhysWorld::IsActiveBefore(const PhysBody& candidate, const PhysBody& body) const {
    return !candidate.inSleepingList && candidate.activeIndex < body.activeIndex;
}

// Steps 1 to 4 of a body's collision update: wake it, then collide it with its sleeping
// neighbours. False when the body is static and the update is not forced; firstNew is where its
// contacts start in the world's list.
bool PhysWorld::CollideForWake(PhysBody& body, bool force, std::size_t& firstNew) {
    if (body.asleep && !body.IsStatic()) body.Wake();
    if (body.asleep && !force) return false;
    body.contacts.clear();
    // Every body of a wake chain gets its own stamp, so a body that the previous one merely
    // looked at is still tested here.
    ++testStamp;
    body.testStamp = testStamp;
    firstNew = contacts.size();
    CollideBody(body, grid.CellsOf(BoundsOf(body)), kUpdateTolerance, true, firstPass);
    return true;
}

void PhysWorld::UpdateBodyInner(PhysBody& root, bool force) {
    // Depth first over the bodies resting on each other, with an explicit stack: a tall stack
    // must not exhaust the call stack.
    std::size_t first = 0;
    if (!CollideForWake(root, force, first)) return;
    wakeStack.clear();
    wakeStack.push_back({first, contacts.size()});
    while (!wakeStack.empty()) {
        WakeFrame& frame = wakeStack.back();
        if (frame.next == frame.end) {
            wakeStack.pop_back();
            continue;
        }
        const PhysContact& contact = *contacts[frame.next++];
        PhysBody& above = *contact.bodyB;
        // Only a body lying on this one, not a neighbour beside it whose contact normal happens
        // to dip a hair below the horizontal: that would wake a whole packed pile sideways.
        if (!above.asleep || above.IsStatic() || contact.normal.y > -kRestingNormalY) continue;
        if (CollideForWake(above, false, first)) wakeStack.push_back({first, contacts.size()});
    }
}

}  // namespace Physics
