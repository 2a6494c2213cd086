// Contact resolution: sequential impulses over the step's contacts, a collision pass with
// restitution and a contact pass without it, each in alternating sweeps.
#include <algorithm>

#include "physics/PhysWorld.h"

namespace Physics {

namespace {

constexpr float kMinDenominator = 1e-6f;
constexpr float kMaxTargetSpeed = 3.0f;
constexpr int kCollisionSweeps = 3;
// Enough sweeps for a stack a dozen boxes high to carry its weight down to the ground.
constexpr int kContactSweeps = 10;
constexpr float kPenetrationSlop = 0.005f;
constexpr float kPenetrationRecovery = 0.2f;

// The response of one body to a unit impulse along d at lever r; 0 for a static body.
float Response(const PhysBody& body, const Vector3& r, const Vector3& d) {
    if (body.IsStatic()) return 0.0f;
    const Vector3 angular = Cross3(r, d);
    return Dot3(angular, MatVec(body.GetWorldInverseInertia(), angular));
}

Vector3 PointVelocity(const PhysBody& body, const Vector3& r) {
    return Plus(body.GetVelocity(), Cross3(body.GetAngularVelocity(), r));
}

Vector3 RelativeVelocity(const PhysBody& a, const Vector3& rA, const PhysBody& b,
                         const Vector3& rB) {
    // A static body has neither velocity nor spin.
    if (b.IsStatic()) return PointVelocity(a, rA);
    return Minus(PointVelocity(a, rA), PointVelocity(b, rB));
}

}  // namespace

void PhysWorld::PrepareContact(PhysContact& c, float dt) {
    PhysBody& a = *c.bodyA;
    PhysBody& b = *c.bodyB;
    c.done = false;
    const PhysMaterial& ma = a.massProps.material;
    const PhysMaterial& mb = b.massProps.material;
    c.restitution = std::max(ma.coRestitution, mb.coRestitution);
    c.staticFriction = std::max(ma.staticFriction, mb.staticFriction);
    c.kineticFriction = std::max(ma.kineticFriction, mb.kineticFriction);
    c.inverseMassSum = a.massProps.inverseMass + b.massProps.inverseMass;
    if (!c.prepared) {
        PreparePoints(c, dt);
        c.prepared = true;
    }
    a.contacts.push_back(&c);
    if (a.inSleepingList) a.NeedsAttention();
    if (!b.IsStatic()) {
        b.contacts.push_back(&c);
        if (b.inSleepingList) b.NeedsAttention();
    }
}

// Denominators, world points and target speeds. Within one step they depend only on what does
// not change during the step: the levers, the depths, the inertia and the step's start.
void PhysWorld::PreparePoints(PhysContact& c, float dt) {
    const PhysBody& a = *c.bodyA;
    const PhysBody& b = *c.bodyB;
    for (uint32_t i = 0; i < c.pointCount; ++i) {
        ContactPoint& p = c.points[i];
        p.k = c.inverseMassSum + Response(a, p.rA, c.normal) + Response(b, p.rB, c.normal);
        if (p.k < kMinDenominator) p.k = kMinDenominator;
        p.worldPoint = Plus(a.shape.positionCopy, p.rA);
        // A penetration is taken back a fifth per step beyond a small slop: asking for all of
        // it at once fed the correction into the velocities, and stacks buzzed for ever.
        const float target =
            p.depth > 0.0f ? std::max(0.0f, p.depth - kPenetrationSlop) * kPenetrationRecovery / dt
                           : p.depth / std::max(dt, 1e-6f);
        p.targetSpeed = std::min(target, kMaxTargetSpeed);
    }
}

void PhysWorld::LoadSolverContact(const PhysContact& c) {
    SolverContact s;
    s.normal = c.normal;
    s.restitution = c.restitution;
    s.staticFriction = c.staticFriction;
    s.kineticFriction = c.kineticFriction;
    s.inverseMassSum = c.inverseMassSum;
    s.firstPoint = static_cast<uint32_t>(solverPoints.size());
    s.pointCount = c.pointCount;
    s.bodyA = c.bodyA;
    s.bodyB = c.bodyB;
    s.done = c.done;
    s.impulsesSeenA = c.impulsesSeenA;
    s.impulsesSeenB = c.impulsesSeenB;
    for (uint32_t i = 0; i < c.pointCount; ++i) {
        const ContactPoint& p = c.points[i];
        SolverPoint q;
        q.normalLeverA = Cross3(p.rA, c.normal);
        q.normalLeverB = Cross3(p.rB, c.normal);
        q.targetSpeed = p.targetSpeed;
        q.inverseK = 1.0f / p.k;
        q.rA = p.rA;
        q.rB = p.rB;
        q.worldPoint = p.worldPoint;
        solverPoints.push_back(q);
    }
    solverContacts.push_back(s);
}

// A pair still apart after the trial move, where a whole step of its motion took it, is only
// reported: it would take impulses from other contacts to bring it together within the step,
// and should they, the next step finds the pair overlapping and parts it. In a pile, where every
// box has a dozen neighbours a hair away, this leaves the solver a third of the contacts.
void PhysWorld::LoadSolver() {
    constexpr float kSolvedGap = 0.002f;
    solverContacts.clear();
    solverPoints.clear();
    for (const PhysContact* c : contacts) {
        if (c->trialDepth >= -kSolvedGap) LoadSolverContact(*c);
    }
    contactsLoaded = contacts.size();
}

// After a sweep of the collision pass: the contacts that the wake check added are prepared and
// join the solver's list. The others keep their done flags: a contact found done whose bodies
// took no impulse since would find the same again and apply nothing (the wake check counts the
// velocities it clears as an impulse).
void PhysWorld::RefreshSolver(float dt) {
    for (std::size_t i = contactsLoaded; i < contacts.size(); ++i) {
        PrepareContact(*contacts[i], dt);
        LoadSolverContact(*contacts[i]);
    }
    contactsLoaded = contacts.size();
}

bool PhysWorld::IsDone(const SolverContact& c) {
    return c.done && c.impulsesSeenA == c.bodyA->impulseCount &&
           c.impulsesSeenB == c.bodyB->impulseCount;
}

bool PhysWorld::SolveContact(PhysContact& contact) {
    // The same solve as the step's, on a one-contact solver list.
    const uint32_t first = static_cast<uint32_t>(solverPoints.size());
    LoadSolverContact(contact);
    SolverContact s = solverContacts.back();
    solverContacts.pop_back();
    const bool applied = Solve(s, &solverPoints[first]);
    solverPoints.resize(first);
    contact.done = s.done;
    contact.impulsesSeenA = s.impulsesSeenA;
    contact.impulsesSeenB = s.impulsesSeenB;
    return applied;
}

bool PhysWorld::Solve(SolverContact& c, SolverPoint* points) {
    PhysBody& a = *c.bodyA;
    PhysBody& b = *c.bodyB;
    const Vector3& n = c.normal;
    c.done = true;
    c.impulsesSeenA = a.impulseCount;
    c.impulsesSeenB = b.impulseCount;

    // Normal impulse weights per point, from the velocities before any of this call's impulses.
    float weights[PhysContact::kMaxPoints];
    float sumWeights = 0.0f;
    float sumTargets = 0.0f;
    Vector3 sumPoints;
    const bool aMoves = !a.IsStatic();
    const bool bMoves = !b.IsStatic();
    const float vnCentres =
        Dot3(n, bMoves ? Minus(a.GetVelocity(), b.GetVelocity()) : a.GetVelocity());
    const Vector3& spinA = a.GetAngularVelocity();
    const Vector3& spinB = b.GetAngularVelocity();
    const int count = static_cast<int>(c.pointCount);
    for (int i = count - 1; i >= 0; --i) {
        const SolverPoint& p = points[i];
        // Each weight is stored once: clearing the array first cost a memset call per solve.
        float weight = 0.0f;
        // n . (w x r) = w . (r x n)
        float vn = vnCentres + Dot3(spinA, p.normalLeverA);
        if (bMoves) vn -= Dot3(spinB, p.normalLeverB);
        if (!(vn > p.targetSpeed)) {
            float desired = -c.restitution * vn;
            if (desired < kMinImpulseChange) desired = p.targetSpeed;
            const float dv = desired - vn;
            if (dv >= kMinImpulseChange) weight = dv * p.inverseK;
            sumWeights += weight;
            sumTargets += p.targetSpeed * weight;
            sumPoints = PlusScaled(sumPoints, p.worldPoint, weight);
        }
        weights[i] = weight;
    }
    if (sumWeights <= 1e-6f) return false;

    // The normal impulse spread over the points by weight. No velocity is read in between, so
    // the points' impulses are summed and applied to each body once.
    float linear = 0.0f;
    Vector3 leverA;
    Vector3 leverB;
    for (int i = count - 1; i >= 0; --i) {
        if (weights[i] <= 1e-6f) continue;
        const SolverPoint& p = points[i];
        const float share = weights[i] * weights[i] / sumWeights;
        linear += share;
        leverA = PlusScaled(leverA, p.rA, share);
        leverB = PlusScaled(leverB, p.rB, share);
    }
    // Sum of r_i x (n s_i) = (sum of s_i r_i) x n.
    if (aMoves) a.ApplySolverImpulse(Times(n, linear), Cross3(leverA, n));
    if (bMoves) b.ApplySolverImpulse(Times(n, -linear), Cross3(n, leverB));

    // One more impulse at the weighted centre of the points.
    const Vector3 centre = Times(sumPoints, 1.0f / sumWeights);
    const float centreTarget = sumTargets / sumWeights;
    const Vector3 rA = Minus(centre, a.state.position);
    const Vector3 rB = Minus(centre, b.state.position);
    float centreImpulse = 0.0f;
    const float vnCentre = Dot3(n, RelativeVelocity(a, rA, b, rB));
    if (centreTarget > vnCentre) {
        float desired = -c.restitution * vnCentre;
        if (desired < kMinImpulseChange) desired = centreTarget;
        const float dv = desired - vnCentre;
        if (dv > kMinImpulseChange) {
            const SolverLever levers(a, rA, b, rB, n);
            float k = levers.Response() + c.inverseMassSum;
            if (k < kMinDenominator) k = kMinDenominator;
            centreImpulse = dv / k;
            levers.Apply(a, b, n, centreImpulse);
        }
    }

    // Coulomb friction per point: stick when the static limit can stop the sliding, else slide.
    for (int i = count - 1; i >= 0; --i) {
        // A point without normal impulse has no friction to give (its share would be 0).
        if (weights[i] == 0.0f) continue;
        SolverPoint& p = points[i];
        const Vector3 u = RelativeVelocity(a, p.rA, b, p.rB);
        const Vector3 ut = PlusScaled(u, n, -Dot3(n, u));
        const float slideSq = LengthSq3(ut);
        if (slideSq <= 1e-4f) continue;
        const float slide = std::sqrt(slideSq);
        const Vector3 t = Times(ut, -1.0f / slide);
        const SolverLever levers(a, p.rA, b, p.rB, t);
        const float kt = levers.Response() + c.inverseMassSum;
        if (kt <= kMinDenominator) continue;
        const float normalImpulse = (weights[i] + centreImpulse) * weights[i] / sumWeights;
        const float stopping = slide / kt;
        const float jt = c.staticFriction * normalImpulse > stopping
                             ? stopping
                             : c.kineticFriction * normalImpulse;
        levers.Apply(a, b, t, jt);
    }

    // Every contact of A and B needs solving again, this one included. Instead of visiting them
    // all, each moving body counts the impulses it takes and a contact compares the counts it
    // saw when it was last solved (a static body keeps no list of its contacts).
    c.done = false;
    if (aMoves) ++a.impulseCount;
    if (bMoves) ++b.impulseCount;
    return true;
}

void PhysWorld::ResolvePass(float dt, bool first) {
    const int sweeps = first ? kCollisionSweeps : kContactSweeps;
    if (!first) {
        for (SolverContact& c : solverContacts) {
            c.restitution = 0.0f;
            c.done = false;
        }
    }
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        bool changed = false;
        const bool forward = sweepForward;
        sweepForward = !sweepForward;
        const std::size_t count = solverContacts.size();
        SolverContact* const list = solverContacts.data();
        SolverPoint* const points = solverPoints.data();
        for (std::size_t k = 0; k < count; ++k) {
            SolverContact& c = list[forward ? k : count - 1 - k];
            if (!IsDone(c)) changed |= Solve(c, points + c.firstPoint);
        }
        if (first) {
            WakeCheck();
            RefreshSolver(dt);
        }
        if (!changed) break;
    }
}

void PhysWorld::WakeCheck() {
    // Only sleeping bodies that took an impulse or were changed can be moving.
    for (std::size_t i = 0; i < attention.size(); ++i) {
        PhysBody& body = *attention[i];
        if (!body.asleep || body.IsStatic() || !body.inSleepingList) continue;
        if (body.IsMoving()) {
            UpdateBodyInner(body, false);
        } else if (body.moved) {
            // Small impulses leave a sleeping body at rest.
            body.state.momentum = {};
            body.state.velocity = {};
            body.state.angularMomentum = {};
            body.state.angularVelocity = {};
            body.moved = false;
            ++body.impulseCount;
        }
    }
}

}  // namespace Physics
