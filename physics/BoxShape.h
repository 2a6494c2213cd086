#pragma once
// The collision box of a body: every physical shape of the game is a box.
#include "physics/PhysMath.h"

namespace Physics {

// A world-axis bounding box.
struct Bounds {
    Vector3 min;
    Vector3 max;
};

struct BoxShape {
    Vector3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    Vector3 halfExtents;
    Vector3 centre;
    // The body's position at the start of the current step; depths are measured against it.
    Vector3 positionCopy;

    // Places the box: centre at position, axes the columns of q's rotation.
    void SetTransform(const Vector3& position, const Quaternion& q);

    Bounds ComputeBounds() const;

    // The point of the box that reaches furthest along direction; a face or edge lying (nearly)
    // across the direction gives its centre.
    Vector3 SupportPoint(const Vector3& direction) const;
};

}  // namespace Physics
