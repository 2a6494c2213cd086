/*
 * Keeps the capture points per team; every team but 0 shares slot 1.
 */
#include "gamelogic/CapMan.h"

namespace GameLogicView {

void CapMan::AddCapturePoint(uint8_t team, const Geometry::Vector3& point) {
    points[team == 0 ? 0 : 1].push_back(point);
}

}  // namespace GameLogicView
