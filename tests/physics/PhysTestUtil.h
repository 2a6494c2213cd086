#pragma once
// Small builders shared by the physics tests.
#include <memory>
#include <string>

#include "physics/PhysBody.h"
#include "physics/PhysWorld.h"

namespace PhysTest {

using Geometry::Quaternion;
using Geometry::Vector3;

// A body of the built-in test material (density 800, no friction, restitution 0.3).
inline std::shared_ptr<Physics::PhysBody> MakeBox(const Vector3& position,
                                                  const Vector3& halfExtents = {1, 1, 1},
                                                  const std::string& material = "TEST",
                                                  const Quaternion& q = {}) {
    std::shared_ptr<Physics::PhysBody> body;
    Physics::CreateBody(position, halfExtents, body, material, q);
    return body;
}

// A wide static floor whose top face lies at y = 0.
inline std::shared_ptr<Physics::PhysBody> MakeGround(const std::string& material = "plane") {
    return MakeBox({0, -1, 0}, {60, 1, 60}, material);
}

}  // namespace PhysTest
