#pragma once
// The normal impulse a touching pair took in the last step's contact pass, kept for the next
// step to start from: a resting pile needs nearly the same impulses step after step, and
// starting from them leaves the sweeps only the small changes to make.
#include <cstdint>

#include "physics/PhysMath.h"

namespace Physics {

struct WarmImpulse {
    uint32_t otherSerial = 0;  // the pair's other body
    // Pointing from the other body towards the holder, and the levers from each body's centre
    // to where the impulse acted on balance.
    Vector3 normal;
    Vector3 leverHolder;
    Vector3 leverOther;
    float impulse = 0.0f;
};

}  // namespace Physics
