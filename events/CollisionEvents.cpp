#include "events/CollisionEvents.h"

#include <cmath>

namespace EventTypes {

std::shared_ptr<EventUpdateCollisionToClient> EventUpdateCollisionToClient::MakeClientCopy(
    const EventUpdateCollisionData& report) {
    // A NaN speed fails the comparison and gets no copy.
    if (report.contactKind != 0 || !(std::fabs(report.impactSpeed) > kMinImpactSpeed)) {
        return nullptr;
    }
    return std::make_shared<EventUpdateCollisionToClient>(report);
}

}  // namespace EventTypes
