#pragma once
// The solver's own copy of the step's contacts: the few fields every sweep reads, packed one
// after another in solving order, with the points of all contacts in one array beside them. The
// contact records themselves are large (nine point slots and what detection and the collision
// records need) and scattered through the pool; sweeping them directly spent most of its time
// waiting for memory.
#include <cstdint>

#include "physics/PhysBody.h"
#include "physics/PhysMath.h"

namespace Physics {

struct PhysContact;

struct SolverPoint {
    // rA x n and rB x n: the normal speed at the point is n . (vA - vB) + wA . leverA - wB .
    // leverB.
    Vector3 normalLeverA;
    Vector3 normalLeverB;
    float targetSpeed = 0.0f;
    float inverseK = 0.0f;  // 1 / the effective-mass denominator along the normal
    Vector3 rA;
    Vector3 rB;
    Vector3 worldPoint;
};

struct SolverContact {
    Vector3 normal;  // unit, from B towards A
    float restitution = 0.0f;
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;
    float inverseMassSum = 0.0f;
    uint32_t firstPoint = 0;  // into the solver's point array
    uint32_t pointCount = 0;
    PhysBody* bodyA = nullptr;
    PhysBody* bodyB = nullptr;
    // The bodies' impulse counts when the contact was last solved.
    uint32_t impulsesSeenA = 0;
    uint32_t impulsesSeenB = 0;
    bool done = false;
};

// An impulse along a direction d at levers rA and rB: the angular impulses per unit and the
// spin they give, worked out once for the response and again for applying it.
struct SolverLever {
    SolverLever(const PhysBody& a, const Vector3& rA, const PhysBody& b, const Vector3& rB,
                const Vector3& d)
        : aMoves(!a.IsStatic()), bMoves(!b.IsStatic()) {
        if (aMoves) {
            angularA = Cross3(rA, d);
            spinA = MatVec(a.GetWorldInverseInertia(), angularA);
        }
        if (bMoves) {
            angularB = Cross3(rB, d);
            spinB = MatVec(b.GetWorldInverseInertia(), angularB);
        }
    }
    // kA(rA, d) + kB(rB, d), each 0 for a static body.
    float Response() const {
        return (aMoves ? Dot3(angularA, spinA) : 0.0f) + (bMoves ? Dot3(angularB, spinB) : 0.0f);
    }
    // j d on A and -j d on B; static bodies take nothing.
    void Apply(PhysBody& a, PhysBody& b, const Vector3& d, float j) const {
        if (aMoves) a.ApplySolverImpulse(Times(d, j), Times(angularA, j), Times(spinA, j));
        if (bMoves) b.ApplySolverImpulse(Times(d, -j), Times(angularB, -j), Times(spinB, -j));
    }

    bool aMoves;
    bool bMoves;
    Vector3 angularA, spinA, angularB, spinB;
};

}  // namespace Physics
