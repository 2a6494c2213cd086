#pragma once
// The [FLAGMAN] tunables of the flag rules and the distance tests built on
// them. The distances are squared: a value of 10 is a radius of about 3.16.
#include <cstdint>
#include <string>

#include "util/GeometryVector.h"

namespace GameLogicView {

inline constexpr const char* kGameConfigPath = "Config/Config.ini";

struct FlagDistances {
    int32_t respawnDistance = 10;  // a home flag pushed beyond it counts as dropped
    int32_t captureDistance = 10;
    int32_t pickUpDistance = 10;  // grabbing and recovering

    // A missing key keeps its default.
    static FlagDistances Read(const std::string& configPath = kGameConfigPath);
};

// [FLAGMAN] RespawnTime in ms: how long a dropped flag lies before it goes
// home by itself. Read on first use and kept.
uint32_t FlagRespawnTime();

namespace FlagGeometry {

// The comparisons are strict both ways: a squared distance equal to the
// limit is neither within nor beyond it.
inline bool IsWithin(float squaredDistance, int32_t limit) {
    return squaredDistance < static_cast<float>(limit);
}
inline bool IsBeyond(float squaredDistance, int32_t limit) {
    return squaredDistance > static_cast<float>(limit);
}

float SquaredDistance(const Geometry::Vector3& a, const Geometry::Vector3& b);
// x and z only: a flag lifted straight up has not left its home.
float SquaredHorizontalDistance(const Geometry::Vector3& a, const Geometry::Vector3& b);

}  // namespace FlagGeometry
}  // namespace GameLogicView
