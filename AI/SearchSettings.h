#pragma once
// The path-search tunables of Config/AI/ai_settings.ini: the [A*] section and
// [Debug] DrawSearch. The grid and the scheduler read them afresh on every
// call, so a console variable bound to a field changes the running search.
#include <string>

namespace AI {

struct SearchSettings {
    bool catmullRom = false;
    int clearanceHeight = 0;  // free cells a bot needs above its floor
    float climbPenalty = 1.732f;
    int aStarTimeSlice = 0;  // budget of all searches per frame (ms)
    // 0: A*TimeSlice and the time-outs are milliseconds on the system clock.
    // More: each of their milliseconds is this many expanded nodes, counted,
    // so a search costs the same work on any machine and a game repeats.
    int aStarNodesPerMs = 0;
    bool simplifyPath = false;
    float overestimate = 1.0f;  // added to every heuristic
    float heuristicWeight = 1.0f;
    int smoothingLevel = 4;
    int jumpHeight = 10;  // cells; a drop must land less than this far down
    int hashTableSize = 199;
    int timeOut = 100;
    int maxSearches = 3;  // searches under way at once
    bool drawSearch = false;
};

// Reads the settings file; a missing file or key gives the default above.
SearchSettings LoadSearchSettings(const std::string& path);

// Where the game keeps the bots' settings.
inline constexpr const char* kAISettingsPath = "Config/AI/ai_settings.ini";

}  // namespace AI
