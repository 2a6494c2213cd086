/*
 * Loads the path-search tunables from an INI profile into a SearchSettings value: every key comes
 * from the [A*] section except DrawSearch, which comes from [Debug]. Two helpers adapt the profile
 * reader, taking floats as text and booleans as integers. Each default passed here equals the
 * struct's own initializer, so an absent key leaves a field as a default-built SearchSettings
 * would have it.
 */
#include "AI/SearchSettings.h"

#include <string>

#include "platform/ProfileIni.h"

namespace AI {
namespace {

// Floats are read as text of at most 31 characters and converted as the
// longest leading number ("1.732f" is 1.732, "abc" is 0).
float ReadFloat(const Platform::ProfileIni& ini, const char* section, const char* key,
                const char* defaultText) {
    return static_cast<float>(
        Platform::ParseLeadingDouble(ini.GetString(section, key, defaultText, 32)));
}

bool ReadBool(const Platform::ProfileIni& ini, const char* section, const char* key,
              bool defaultValue) {
    // Any nonzero integer counts as true, so 2 or -1 also switch a flag on.
    return ini.GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

SearchSettings LoadSearchSettings(const std::string& path) {
    const Platform::ProfileIni ini(path);
    SearchSettings s;
    s.catmullRom = ReadBool(ini, "A*", "CatmullRom", false);
    s.clearanceHeight = ini.GetInt("A*", "ClearanceHeight", 0);
    s.climbPenalty = ReadFloat(ini, "A*", "ClimbPenalty", "1.732f");
    // The key names carry the "A*" prefix themselves, unlike their sibling keys.
    s.aStarTimeSlice = ini.GetInt("A*", "A*TimeSlice", 0);
    s.aStarNodesPerMs = ini.GetInt("A*", "A*NodesPerMs", 0);
    s.simplifyPath = ReadBool(ini, "A*", "SimplifyPath", false);
    s.overestimate = ReadFloat(ini, "A*", "Overestimate", "1.0f");
    s.heuristicWeight = ReadFloat(ini, "A*", "HeuristicWeight", "1.0f");
    s.smoothingLevel = ini.GetInt("A*", "SmoothingLevel", 4);
    s.jumpHeight = ini.GetInt("A*", "JumpHeight", 10);
    s.hashTableSize = ini.GetInt("A*", "HashTableSize", 199);
    s.timeOut = ini.GetInt("A*", "TimeOut", 100);
    s.maxSearches = ini.GetInt("A*", "MaxSearches", 3);
    s.drawSearch = ReadBool(ini, "Debug", "DrawSearch", false);
    return s;
}

}  // namespace AI
