/*
 * Builds a BotSettings from an ini file. Each field is read by key with the same default as the
 * struct, so a missing key leaves the struct's value. Floats pass through text parsing, and
 * booleans pass through integers.
 */
#include "AI/BotSettings.h"

#include "platform/ProfileIni.h"

namespace AI {
namespace {

// Floats are read as text of at most 31 characters, as a fixed buffer of 32
// would hold them.
constexpr std::size_t kFloatTextBuffer = 32;

float ReadFloat(const Platform::ProfileIni& ini, const char* section, const char* key,
                const char* defaultText) {
    // The default is passed as text, so it goes through the same leading-number parse as a value
    // from the file.
    return static_cast<float>(
        Platform::ParseLeadingDouble(ini.GetString(section, key, defaultText, kFloatTextBuffer)));
}

bool ReadBool(const Platform::ProfileIni& ini, const char* section, const char* key,
              bool defaultValue) {
    // Any non-zero integer reads as true. The default is passed in as 1 or 0.
    return ini.GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

BotSettings LoadBotSettings(const std::string& path) {
    const Platform::ProfileIni ini(path);
    BotSettings s;
    s.botSpeed = ReadFloat(ini, "Bot", "BotSpeed", "1.0f");
    s.obstacleAvoidance = ReadBool(ini, "Bot", "ObstacleAvoidance", false);
    s.botSight = ReadFloat(ini, "Bot", "BotSight", "20.0f");
    s.throwRandomness = ReadFloat(ini, "Bot", "ThrowRandomness", "2.0f");
    s.squadThrowRand = ReadFloat(ini, "Bot", "SquadThrowRand", "2.0f");
    s.disableBots = ReadBool(ini, "Bot", "DisableBots", false);
    s.throwDist = ReadFloat(ini, "Bot", "ThrowDist", "15.0f");
    // Integers are read directly, with no text buffer involved.
    s.dodgeDelayMin = ini.GetInt("Bot", "DodgeDelayMin", 0);
    s.dodgeDelayMax = ini.GetInt("Bot", "DodgeDelayMax", 500);
    s.attackDelayMin = ini.GetInt("Bot", "AttackDelayMin", 150);
    s.attackDelayMax = ini.GetInt("Bot", "AttackDelayMax", 500);
    s.influenceRadius = ReadFloat(ini, "InfluenceMaps", "InfluenceRadius", "3.0f");
    s.influenceMax = ReadFloat(ini, "InfluenceMaps", "InfluenceMax", "2.0f");
    s.builderTimeSlice = ini.GetInt("Builder", "BuilderTimeSlice", 6);
    s.drawPath = ReadBool(ini, "Debug", "DrawPath", false);
    s.drawInfluenceMaps = ReadBool(ini, "Debug", "DrawInfluenceMaps", false);
    s.offenseQuota = ini.GetInt("Team", "OffenseQuota", 2);
    s.defenseQuota = ini.GetInt("Team", "DefenseQuota", 2);
    s.maxSquadSize = ini.GetInt("Team", "MaxSquadSize", 3);
    s.standoffMs = ini.GetInt("Team", "StandoffMs", 0);
    return s;
}

}  // namespace AI
