#include "AI/ThrowAim.h"

#include <cmath>
#include <memory>

#include "util/Rand.h"

namespace AI {

namespace {

constexpr float kLeadPerUnit = 0.02f;
constexpr float kAimBelowTarget = 3.0f;

Utility::Implementation::IRandImpl<float>& ThrowSpread() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<float>> spread =
        Utility::CreateRandFloat(1);
    return *spread;
}

}  // namespace

Geometry::Vector3 ComputeThrow(const Geometry::Vector3& from, const Geometry::Vector3& target,
                               float randomness, const Geometry::Vector3& targetVelocity) {
    Geometry::Vector3 aim = Geometry::Subtract(target, from);
    const float distance = Geometry::Length(aim);
    aim = Geometry::Add(aim, Geometry::Scale(targetVelocity, distance * kLeadPerUnit));
    aim.y -= kAimBelowTarget;
    const float spread = std::fabs(randomness);
    aim.x += RandomRange::Draw(ThrowSpread(), -spread, spread);
    aim.y += RandomRange::Draw(ThrowSpread(), -spread, spread);
    aim.z += RandomRange::Draw(ThrowSpread(), -spread, spread);
    if (Geometry::TryNormalize(aim)) return aim;
    // Aimed at nothing (a target 3 straight above): throw at the target itself.
    Geometry::Vector3 straight = Geometry::Subtract(target, from);
    if (Geometry::TryNormalize(straight)) return straight;
    return Geometry::Vector3{0.0f, 0.0f, 1.0f};
}

}  // namespace AI
