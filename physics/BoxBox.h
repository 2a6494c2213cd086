#pragma once
// Narrow phase: the separating-axis test of two oriented boxes.
#include "physics/BoxShape.h"
#include "physics/PhysContact.h"

namespace Physics {

// Tests box a against box b over the 15 candidate axes. Boxes up to the tolerance apart still
// count as touching. On a touch it writes
// the normal (from b towards a) into out and, when makeContacts is set, up to nine points with
// their levers and depths; the caller fills in the bodies. Returns false when the boxes are apart.
bool BoxBox(const BoxShape& a, const BoxShape& b, PhysContact& out, bool makeContacts,
            float tolerance);

}  // namespace Physics
