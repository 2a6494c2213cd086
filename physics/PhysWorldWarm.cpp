// Warm starting of the contact pass: each touching pair starts from most of the normal impulse
// it took in the previous step's contact pass, so a resting pile holds its weight from the first
// sweep and the pass ends early. The sweeps never pull bodies together, so an impulse that has
// grown too large (the load above went away, the pair drifted apart) is taken back by
// PhysWorld::PullBack, never below nothing.
#include <algorithm>

#include "physics/PhysWorld.h"

namespace Physics {

namespace {

// Bullet's share; the sweeps make up the rest.
constexpr float kWarmShare = 0.85f;
// A pair whose normal turned further than this since the last step starts from nothing.
constexpr float kSameNormal = 0.95f;

}  // namespace

// The body that keeps a pair's impulse: the moving one (a static ground touches hundreds of
// bodies), else the older one.
bool PhysWorld::HolderIsA(const PhysBody& a, const PhysBody& b) {
    if (a.IsStatic() != b.IsStatic()) return !a.IsStatic();
    return a.serial < b.serial;
}

void PhysWorld::WarmStart() {
    for (SolverContact& c : solverContacts) {
        c.applied = 0.0f;
        c.appliedLeverA = {};
        PhysBody& a = *c.bodyA;
        PhysBody& b = *c.bodyB;
        // A sleeping body stays out of it: the weight on it would wake it.
        if (a.inSleepingList || b.inSleepingList) continue;
        const bool holderIsA = HolderIsA(a, b);
        const PhysBody& holder = holderIsA ? a : b;
        const PhysBody& other = holderIsA ? b : a;
        if (holder.warmStamp != warmPass) continue;
        for (const WarmImpulse& warm : holder.warmImpulses) {
            if (warm.otherSerial != other.serial) continue;
            const float agree = Dot3(warm.normal, c.normal) * (holderIsA ? 1.0f : -1.0f);
            if (agree < kSameNormal) break;
            const Vector3& rA = holderIsA ? warm.leverHolder : warm.leverOther;
            const Vector3& rB = holderIsA ? warm.leverOther : warm.leverHolder;
            const float impulse = kWarmShare * warm.impulse;
            SolverLever(a, rA, b, rB, c.normal).Apply(a, b, c.normal, impulse);
            c.applied = impulse;
            c.appliedLeverA = Times(rA, impulse);
            break;
        }
    }
}

void PhysWorld::StoreWarm() {
    ++warmPass;
    for (const SolverContact& c : solverContacts) {
        if (c.applied <= 1e-6f) continue;
        PhysBody& a = *c.bodyA;
        PhysBody& b = *c.bodyB;
        if (a.inSleepingList || b.inSleepingList) continue;
        const bool holderIsA = HolderIsA(a, b);
        PhysBody& holder = holderIsA ? a : b;
        const PhysBody& other = holderIsA ? b : a;
        if (holder.warmStamp != warmPass) {
            holder.warmImpulses.clear();
            holder.warmStamp = warmPass;
        }
        const Vector3 rA = Times(c.appliedLeverA, 1.0f / c.applied);
        const Vector3 rB = Plus(rA, Minus(a.state.position, b.state.position));
        WarmImpulse warm;
        warm.otherSerial = other.serial;
        warm.normal = holderIsA ? c.normal : Times(c.normal, -1.0f);
        warm.leverHolder = holderIsA ? rA : rB;
        warm.leverOther = holderIsA ? rB : rA;
        warm.impulse = c.applied;
        holder.warmImpulses.push_back(warm);
    }
}

bool PhysWorld::PullBack(SolverContact& c, const SolverPoint* points) {
    if (c.applied <= 1e-6f) return false;
    PhysBody& a = *c.bodyA;
    PhysBody& b = *c.bodyB;
    Vector3 rA;
    Vector3 rB;
    float target = points[0].targetSpeed;
    for (uint32_t i = 0; i < c.pointCount; ++i) {
        rA = Plus(rA, points[i].rA);
        rB = Plus(rB, points[i].rB);
        target = std::max(target, points[i].targetSpeed);
    }
    const float share = 1.0f / static_cast<float>(c.pointCount);
    rA = Times(rA, share);
    rB = Times(rB, share);
    const Vector3 u = Minus(Plus(a.GetVelocity(), Cross3(a.GetAngularVelocity(), rA)),
                            b.IsStatic() ? Vector3{}
                                         : Plus(b.GetVelocity(), Cross3(b.GetAngularVelocity(), rB)));
    const float excess = Dot3(c.normal, u) - target;
    if (excess <= kMinImpulseChange) return false;
    const SolverLever levers(a, rA, b, rB, c.normal);
    const float k = std::max(levers.Response() + c.inverseMassSum, 1e-6f);
    const float impulse = -std::min(c.applied, excess / k);
    levers.Apply(a, b, c.normal, impulse);
    c.applied += impulse;
    c.appliedLeverA = PlusScaled(c.appliedLeverA, rA, impulse);
    c.done = false;
    if (!a.IsStatic()) ++a.impulseCount;
    if (!b.IsStatic()) ++b.impulseCount;
    return true;
}

}  // namespace Physics
