#pragma once
// The particle effects the view's actors carry, by the particle manager's
// instance id. Every call is harmless when there is no particle manager, and
// an instance id of -1 means no effect was started.
#include <cstdint>

#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
namespace ViewParticles {

// Starts the effect of that template; -1 when none was started.
int32_t Add(int templateId, const Geometry::Vector3& position, const Geometry::Vector3& direction,
            bool noCull, const Geometry::Quaternion& orientation);
void Move(int32_t instance, const Geometry::Vector3& position,
          const Geometry::Quaternion& orientation);
// Emits no more; the effect ends when its particles have died.
void Stop(int32_t instance);
// Gone at once.
void Remove(int32_t instance);

}  // namespace ViewParticles
}  // namespace GameLogicView
