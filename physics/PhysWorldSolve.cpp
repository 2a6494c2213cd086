// Contact resolution: sequential impulses over the step's contacts, a collision pass with
// restitution and a contact pass without it, each in alternating sweeps.
#include <algorithm>

#include "physics/PhysWorld.h"

namespace Physics {

namespace {

constexpr float kMinDenominator = 1e-6f;
constexpr float kMinImpulseChange = 0.01f;
constexpr float kMaxTargetSpeed = 3.0f;
constexpr int kCollisionSweeps = 3;
// Enough sweeps for a stack a dozen boxes high to carry its weight down to the ground.
constexpr int kContactSweeps = 10;
constexpr float kPenetrationSlop = 0.005f;
constexpr float kPenetrationRecovery = 0.2f;

// The response of one body to a unit impulse along d at lever r; 0 for a static body.
float Response(const PhysBody& body, const Vector3& r, const Vector3& d) {
    return body.IsStatic() ? 0.0f : AngularResponse(body.GetWorldInverseInertia(), r, d);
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

// Applies j at lever rA on A and -j at lever rB on B; static bodies take nothing.
void PhysWorld::ApplyPair(PhysBody& a, const Vector3& rA, PhysBody& b, const Vector3& rB,
                          const Vector3& j) {
    if (!a.IsStatic()) a.ApplySolverImpulse(j, Cross3(rA, j));
    if (!b.IsStatic()) {
        const Vector3 minus = Times(j, -1.0f);
        b.ApplySolverImpulse(minus, Cross3(rB, minus));
    }
}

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
    if (!b.IsStatic()) b.contacts.push_back(&c);
}

// Denominators, world points and target speeds. Within one step they depend only on what does
// not change during the step: the levers, the depths, the inertia and the step's start.
void PhysWorld::PreparePoints(PhysContact& c, float dt) {
    const PhysBody& a = *c.bodyA;
    const PhysBody& b = *c.bodyB;
    for (uint32_t i = 0; i < c.pointCount; ++i) {
        ContactPoint& p = c.points[i];
        p.k = c.inverseMassSum + Response(a, p.rA, c.normal) + Response(b, p.rB, c.normal);
        p.responseReady = false;
        p.normalLeverA = Cross3(p.rA, c.normal);
        p.normalLeverB = Cross3(p.rB, c.normal);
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

void PhysWorld::PrepareAllContacts(float dt) {
    // Preparing appends each contact to its bodies' lists; start those lists afresh so that a
    // contact stands in them once.
    for (PhysContact* c : contacts) {
        c->bodyA->contacts.clear();
        c->bodyB->contacts.clear();
    }
    for (PhysContact* c : contacts) PrepareContact(*c, dt);
}

// The response matrix of a point, made when friction first needs it: many points never slide.
void PhysWorld::PrepareResponse(const PhysContact& c, ContactPoint& p) {
    float* k = p.response;
    k[0] = k[3] = k[5] = c.inverseMassSum;
    k[1] = k[2] = k[4] = 0.0f;
    if (!c.bodyA->IsStatic()) AddAngularResponse(c.bodyA->GetWorldInverseInertia(), p.rA, k);
    if (!c.bodyB->IsStatic()) AddAngularResponse(c.bodyB->GetWorldInverseInertia(), p.rB, k);
    p.responseReady = true;
}

bool PhysWorld::IsDone(const PhysContact& c) {
    return c.done && c.impulsesSeenA == c.bodyA->impulseCount &&
           c.impulsesSeenB == c.bodyB->impulseCount;
}

bool PhysWorld::SolveContact(PhysContact& c) {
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
    const bool bMoves = !b.IsStatic();
    const float vnCentres =
        Dot3(n, bMoves ? Minus(a.GetVelocity(), b.GetVelocity()) : a.GetVelocity());
    const Vector3& spinA = a.GetAngularVelocity();
    const Vector3& spinB = b.GetAngularVelocity();
    for (int i = static_cast<int>(c.pointCount) - 1; i >= 0; --i) {
        const ContactPoint& p = c.points[i];
        weights[i] = 0.0f;
        // n . (w x r) = w . (r x n)
        float vn = vnCentres + Dot3(spinA, p.normalLeverA);
        if (bMoves) vn -= Dot3(spinB, p.normalLeverB);
        if (vn > p.targetSpeed) continue;
        float desired = -c.restitution * vn;
        if (desired < kMinImpulseChange) desired = p.targetSpeed;
        const float dv = desired - vn;
        if (dv >= kMinImpulseChange) weights[i] = dv / p.k;
        sumWeights += weights[i];
        sumTargets += p.targetSpeed * weights[i];
        sumPoints = PlusScaled(sumPoints, p.worldPoint, weights[i]);
    }
    if (sumWeights <= 1e-6f) return false;

    // The normal impulse spread over the points by weight. No velocity is read in between, so
    // the points' impulses are summed and applied to each body once.
    float linear = 0.0f;
    Vector3 leverA;
    Vector3 leverB;
    for (int i = static_cast<int>(c.pointCount) - 1; i >= 0; --i) {
        if (weights[i] <= 1e-6f) continue;
        const ContactPoint& p = c.points[i];
        const float share = weights[i] * weights[i] / sumWeights;
        linear += share;
        leverA = PlusScaled(leverA, p.rA, share);
        leverB = PlusScaled(leverB, p.rB, share);
    }
    // Sum of r_i x (n s_i) = (sum of s_i r_i) x n.
    if (!a.IsStatic()) a.ApplySolverImpulse(Times(n, linear), Cross3(leverA, n));
    if (!b.IsStatic()) b.ApplySolverImpulse(Times(n, -linear), Cross3(n, leverB));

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
            float k = Response(a, rA, n) + Response(b, rB, n) + c.inverseMassSum;
            if (k < kMinDenominator) k = kMinDenominator;
            centreImpulse = dv / k;
            ApplyPair(a, rA, b, rB, Times(n, centreImpulse));
        }
    }

    // Coulomb friction per point: stick when the static limit can stop the sliding, else slide.
    for (int i = static_cast<int>(c.pointCount) - 1; i >= 0; --i) {
        // A point without normal impulse has no friction to give (its share would be 0).
        if (weights[i] == 0.0f) continue;
        ContactPoint& p = c.points[i];
        const Vector3 u = RelativeVelocity(a, p.rA, b, p.rB);
        const Vector3 ut = PlusScaled(u, n, -Dot3(n, u));
        const float slideSq = LengthSq3(ut);
        if (slideSq <= 1e-4f) continue;
        const float slide = std::sqrt(slideSq);
        const Vector3 t = Times(ut, -1.0f / slide);
        if (!p.responseReady) PrepareResponse(c, p);
        const float kt = QuadraticForm(p.response, t);
        if (kt <= kMinDenominator) continue;
        const float normalImpulse = (weights[i] + centreImpulse) * weights[i] / sumWeights;
        const float stopping = slide / kt;
        const float jt = c.staticFriction * normalImpulse > stopping
                             ? stopping
                             : c.kineticFriction * normalImpulse;
        ApplyPair(a, p.rA, b, p.rB, Times(t, jt));
    }

    // Every contact of A and B needs solving again, this one included. Instead of visiting them
    // all, each moving body counts the impulses it takes and a contact compares the counts it
    // saw when it was last solved (a static body keeps no list of its contacts).
    c.done = false;
    if (!a.IsStatic()) ++a.impulseCount;
    if (!b.IsStatic()) ++b.impulseCount;
    return true;
}

void PhysWorld::ResolvePass(float dt, bool first) {
    const int sweeps = first ? kCollisionSweeps : kContactSweeps;
    if (!first) {
        for (PhysContact* c : contacts) {
            c->restitution = 0.0f;
            c->done = false;
        }
    }
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        bool changed = false;
        const bool forward = sweepForward;
        sweepForward = !sweepForward;
        const std::size_t count = contacts.size();
        for (std::size_t k = 0; k < count; ++k) {
            PhysContact& c = *contacts[forward ? k : count - 1 - k];
            if (!IsDone(c)) changed |= SolveContact(c);
        }
        if (first) {
            WakeCheck();
            PrepareAllContacts(dt);
        }
        if (!changed) break;
    }
}

void PhysWorld::WakeCheck() {
    for (std::size_t i = 0; i < sleeping.size(); ++i) {
        PhysBody& body = *sleeping[i];
        if (!body.asleep || body.IsStatic()) continue;
        if (body.IsMoving()) {
            UpdateBodyInner(body, false);
        } else if (body.moved) {
            // Small impulses leave a sleeping body at rest.
            body.state.momentum = {};
            body.state.velocity = {};
            body.state.angularMomentum = {};
            body.state.angularVelocity = {};
            body.moved = false;
        }
    }
}

}  // namespace Physics
