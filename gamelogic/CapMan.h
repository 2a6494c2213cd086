#pragma once
// The capture points of each team, filled by the level.
#include <cstdint>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {

class CapMan {
public:
    void AddCapturePoint(uint8_t team, const Geometry::Vector3& point);
    const std::vector<Geometry::Vector3>& GetCapturePoints(uint8_t team) const {
        return points[team == 0 ? 0 : 1];
    }

private:
    std::vector<Geometry::Vector3> points[2];
};

}  // namespace GameLogicView
