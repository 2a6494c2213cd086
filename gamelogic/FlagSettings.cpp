/*
 * Reads the [FLAGMAN] tunables from the ini file and gives the squared distance helpers that the
 * flag rules compare against them.
 */
#include "gamelogic/FlagSettings.h"

#include "INI/IniFile.h"

namespace GameLogicView {

FlagDistances FlagDistances::Read(const std::string& configPath) {
    FlagDistances distances;
    const Utility::IniFile file(configPath);
    file.GetValue("FLAGMAN", "RespawnDistance", distances.respawnDistance);
    file.GetValue("FLAGMAN", "CaptureDistance", distances.captureDistance);
    file.GetValue("FLAGMAN", "PickUpDistance", distances.pickUpDistance);
    return distances;
}

uint32_t FlagRespawnTime() {
    // The static local means the value is read once, so later edits to the file are not seen; a
    // missing key gives 0.
    static const uint32_t respawnTime =
        Utility::IniFile::ReadUInt(kGameConfigPath, "FLAGMAN", "RespawnTime", 0);
    return respawnTime;
}

namespace FlagGeometry {

// All three axes count here, unlike the horizontal test below.
float SquaredDistance(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    return Geometry::LengthSquared(Geometry::Subtract(a, b));
}

float SquaredHorizontalDistance(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    // Example: a (1, 5, 2) and b (4, 0, 6) give 9 + 16 = 25; y is ignored, and 25 is beyond a
    // limit of 10.
    return dx * dx + dz * dz;
}

}  // namespace FlagGeometry
}  // namespace GameLogicView
