#include "gameviews/ViewParticles.h"

namespace GameLogicView {
namespace ViewParticles {

// The scene has no particle manager yet: effects are not started.
int32_t Add(int, const Geometry::Vector3&, const Geometry::Vector3&, bool,
            const Geometry::Quaternion&) {
    return -1;
}

void Move(int32_t, const Geometry::Vector3&, const Geometry::Quaternion&) {}

void Stop(int32_t) {}

void Remove(int32_t) {}

}  // namespace ViewParticles
}  // namespace GameLogicView
