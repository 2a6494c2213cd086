#pragma once
// The files of a level object below Objects/: the object palette (lists of
// material tags) and the instance file (one placed actor per section).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GameLogicView {

using ObjectPalette = std::vector<std::vector<int32_t>>;

// One section of an instance file. Absent keys keep these values.
struct ObjectInstance {
    std::string section;  // the section's name, for log lines
    int32_t posX = 0;
    int32_t posY = 0;
    int32_t posZ = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleZ = 1.0f;
    int32_t color = 0;
    int32_t texture = -1;  // -1 leaves the object state's texture
};

// Reads an object palette: [CONFIG] numColors n, then one list per section
// header after the first, keys "0" to n - 1. A list stops (logged) at its
// first missing key. Empty (and logged) when the file cannot be read.
std::optional<ObjectPalette> ReadObjectPalette(const std::string& path);

// Reads every section of an instance file, in file order. Empty when the file
// cannot be read (logged).
std::optional<std::vector<ObjectInstance>> ReadObjectInstances(const std::string& path);

}  // namespace GameLogicView
