#pragma once
// One contact between two bodies: a normal and up to five points.
#include <cstdint>

#include "physics/PhysMath.h"

namespace Physics {

class PhysBody;

struct ContactPoint {
    Vector3 rA;                // point relative to A's centre
    Vector3 rB;                // point relative to B's centre
    float targetSpeed = 0.0f;  // normal speed the solver aims for
    float k = 0.0f;            // effective-mass denominator along the normal
    Vector3 worldPoint;
    float depth = 0.0f;  // penetration; negative for a gap
};

struct PhysContact {
    // The reference point and up to four points the clipping found.
    static constexpr int kMaxPoints = 5;

    // The fields every sweep reads come first.
    Vector3 normal;     // unit, from B towards A
    bool done = false;  // solved with nothing left to do (see PhysWorld::IsDone)
    // The bodies' impulse counts when the contact was last solved.
    uint32_t impulsesSeenA = 0;
    uint32_t impulsesSeenB = 0;
    uint32_t pointCount = 0;
    PhysBody* bodyA = nullptr;
    PhysBody* bodyB = nullptr;
    float restitution = 0.0f;
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;
    float inverseMassSum = 0.0f;
    ContactPoint points[kMaxPoints];
    Vector3 referencePoint;
    // The overlap along the normal at the start of the step, and where the boxes stood when
    // tested (after the trial move); negative for a gap.
    float depth = 0.0f;
    float trialDepth = 0.0f;
    // Set once the points' targets and denominators are computed; they stay valid for the
    // step, so preparing the contact again only restores its coefficients.
    bool prepared = false;
};

}  // namespace Physics
