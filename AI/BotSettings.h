#pragma once
// The bots' own tunables of Config/AI/ai_settings.ini, beside the path-search
// ones (SearchSettings): sections [Bot], [InfluenceMaps], [Builder], [Team]
// and the [Debug] switches the search does not read. The AI manager holds one
// block of them; console variables are bound to its fields, so a "set" takes
// effect from the next read on.
#include <string>

namespace AI {

struct BotSettings {
    // [Bot]
    float botSpeed = 1.0f;  // scales every drive command
    bool obstacleAvoidance = false;
    float botSight = 20.0f;  // how far a bot sees and feels throws coming
    float throwRandomness = 2.0f;
    float squadThrowRand = 2.0f;
    bool disableBots = false;  // team managers do nothing while set
    float throwDist = 15.0f;
    int dodgeDelayMin = 0;  // ms
    int dodgeDelayMax = 500;
    int attackDelayMin = 150;
    int attackDelayMax = 500;
    // [InfluenceMaps]
    float influenceRadius = 3.0f;
    float influenceMax = 2.0f;
    // [Builder]
    int builderTimeSlice = 6;  // ms
    // [Debug]
    bool drawPath = false;
    bool drawInfluenceMaps = false;
    // [Team]
    int offenseQuota = 2;
    int defenseQuota = 2;
    int maxSquadSize = 3;
    // Game ms without a capture after which each team sends one more guard
    // forward (AI::Standoff); 0 never does.
    int standoffMs = 0;
};

// Reads the settings file; a missing file or key gives the default above. A
// float is the longest leading number of its text ("2.5f" is 2.5, "abc" 0).
BotSettings LoadBotSettings(const std::string& path);

}  // namespace AI
