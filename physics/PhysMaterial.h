#pragma once
// The physical material of a body, read from Config/Physics/<name>/Physics.ini.

namespace Physics {

struct PhysMaterial {
    float density = 0.0f;  // mass = density * volume; 0 makes the body static
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;
    float coRestitution = 0.0f;
    float angDrag = 0.0f;      // stored negated: the file's value times -1
    float linDrag = 0.0f;      // stored negated
    float slowCoeff = 0.0f;    // drive force factor while the drive is zero (braking)
    float switchCoeff = 0.0f;  // drive force factor on an axis where the drive opposes the motion
    float moveTime = 0.0f;     // time constant of the drive, seconds
    float airAccel = 0.0f;     // drive factor reached at maxAirAccelSpeed
    float minAirAccelSpeed = 0.0f;     // falling faster than this weakens the drive
    float maxAirAccelSpeed = 0.0f;     // ... down to airAccel at this vertical speed
    bool allowAngMoCorrection = true;  // kept for the files; the simulation does not use it
};

// The built-in material "TEST" (and "TEST_STATIC"); also what a missing file or key falls back to.
PhysMaterial TestMaterial();

}  // namespace Physics
