#pragma once
// The keys of one level section of Levels/levels.ini, with the defaults that
// stand in for missing keys. The loader reads the block keys; the level start
// reads the ground scale and the team size.
#include <cstdint>
#include <string>

namespace Utility {
class IniFile;
}

namespace GameLogicView {

struct LevelSettings {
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

    // Reads the loader's keys of section from levels. A missing or unusable
    // key keeps its default and logs a warning; a cap below 1 becomes 1 and a
    // SpawnType that is no actor type "massless_box", also with a warning.
    static LevelSettings Read(const Utility::IniFile& levels, const std::string& section);

    // groundPlaneScale; 1 with a warning when it is missing or not above 0.
    static float ReadGroundPlaneScale(const Utility::IniFile& levels, const std::string& section);
    // teamsize; 0 (no players added) when missing.
    static int32_t ReadTeamSize(const Utility::IniFile& levels, const std::string& section);

    // The level section named by selector "level<c>", c being the character
    // 48 + levelByte; empty when the selector or its loadLevel is missing.
    static std::string SectionForLevel(const Utility::IniFile& levels, uint8_t levelByte);
};

}  // namespace GameLogicView
