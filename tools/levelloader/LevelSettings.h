#pragma once
// The keys of one level section of Levels/levels.ini, with the defaults that
// stand in for missing keys.
#include <cstdint>
#include <string>

namespace Utility {
class IniFile;
}

namespace GameLogicView {

struct LevelSettings {
    float groundPlaneScale = 1.0f;
    int32_t teamsize = 0;
    std::string bmpFile;
    std::string palette;
    std::string spawnType = "massless_box";
    bool spawnAllBlocks = true;
    float hWeight = 0.5f;
    float wWeight = 0.5f;
    float zWeight = 0.5f;
    int32_t capHeight = 1;
    int32_t capWidth = 1;
    int32_t capZ = 1;
    uint32_t randomSeed = 1;

    // Reads the keys of section from levels. A missing key keeps its default
    // and logs a warning (teamsize excepted: no players is a valid choice).
    // A scale of 0 or below, or a cap below 1, is replaced by 1 with a warning;
    // a SpawnType that is no actor type becomes "massless_box".
    static LevelSettings Read(const Utility::IniFile& levels, const std::string& section);

    // The level section named by selector "level<c>", c being the character
    // 48 + levelByte; empty when the selector or its loadLevel is missing.
    static std::string SectionForLevel(const Utility::IniFile& levels, uint8_t levelByte);
};

}  // namespace GameLogicView
