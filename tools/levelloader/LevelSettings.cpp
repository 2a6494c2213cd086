/*
 * Reads one level section of the levels INI into a LevelSettings and sanity-checks it. The
 * SectionReader below holds only references to the file and the section name, so it must not
 * outlive either. Read starts from the struct's defaults and overwrites each key it can convert,
 * logging a warning for every key it cannot. Afterwards it raises the caps to at least 1 and
 * replaces an unknown SpawnType. The other static readers take single keys that the level start
 * needs, or map a level byte to a section name.
 */
#include "tools/levelloader/LevelSettings.h"

#include <string>

#include "INI/IniFile.h"
#include "tools/levelloader/ActorTypeNames.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

class SectionReader {
public:
    SectionReader(const Utility::IniFile& file, const std::string& section)
        : file(file), section(section) {}

    // A missing key leaves target untouched, so the struct's initial value stays. defaultText is
    // only printed in the log, so it has to be kept in step with the defaults in LevelSettings.h
    // by hand.
    template <typename T>
    void Read(const char* key, T& target, const char* defaultText) {
        if (!file.HasKey(section, key)) {
            Utility::GfxLog().Write(Utility::LOG_WARNING,
                                    "LevelSettings::Read: level \"%s\" has no key %s; using %s",
                                    section.c_str(), key, defaultText);
            return;
        }
        const std::string text = file.GetString(section, key);
        if (Utility::IniFile::ConvertValue(text, target)) return;
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "LevelSettings::Read: level \"%s\": %s \"%s\" is unusable; "
                                "using %s",
                                section.c_str(), key, text.c_str(), defaultText);
    }

    // Clamps a cap from below. A read value of 0 or -3 becomes 1, while a value of 4 is kept as it
    // is.
    void AtLeastOne(const char* key, int32_t& target) {
        if (target >= 1) return;
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "LevelSettings::Read: level \"%s\": %s %d is below 1; using 1",
                                section.c_str(), key, static_cast<int>(target));
        target = 1;
    }

private:
    const Utility::IniFile& file;
    const std::string& section;
};

}  // namespace

LevelSettings LevelSettings::Read(const Utility::IniFile& levels, const std::string& section) {
    LevelSettings settings;
    // Without the section every field keeps its default and only this one error is logged; none of
    // the per-key warnings appear.
    if (!levels.HasSection(section)) {
        // One line says it all; every key would only repeat it.
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "LevelSettings::Read: %s has no level section \"%s\"",
                                levels.GetPath().c_str(), section.c_str());
        return settings;
    }
    SectionReader reader(levels, section);
    reader.Read("BmpFile", settings.bmpFile, "no bitmap");
    reader.Read("palette", settings.palette, "no palette");
    reader.Read("SpawnType", settings.spawnType, "massless_box");
    reader.Read("SpawnAllBlocks", settings.spawnAllBlocks, "1");
    reader.Read("hWeight", settings.hWeight, "0.5");
    reader.Read("wWeight", settings.wWeight, "0.5");
    reader.Read("zWeight", settings.zWeight, "0.5");
    reader.Read("capHeight", settings.capHeight, "1");
    reader.Read("capWidth", settings.capWidth, "1");
    reader.Read("capZ", settings.capZ, "1");
    // The seed is read as a signed value and converted afterwards, so -1 wraps modulo 2^32 and
    // becomes 4294967295.
    int32_t seed = 1;
    reader.Read("RandomSeed", seed, "1");
    settings.randomSeed = static_cast<uint32_t>(seed);

    // The clamps run after every read, so a cap that was missing, unusable or written as 0 still
    // ends at 1 or more.
    reader.AtLeastOne("capHeight", settings.capHeight);
    reader.AtLeastOne("capWidth", settings.capWidth);
    reader.AtLeastOne("capZ", settings.capZ);
    // The SpawnType check is done here, at read time, so the loader can later look the name up
    // without handling a miss.
    if (FindActorType(settings.spawnType) == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "LevelSettings::Read: level \"%s\": SpawnType \"%s\" is no actor "
                                "type; using massless_box",
                                section.c_str(), settings.spawnType.c_str());
        settings.spawnType = "massless_box";
    }
    return settings;
}

float LevelSettings::ReadGroundPlaneScale(const Utility::IniFile& levels,
                                          const std::string& section) {
    float scale = 1.0f;
    SectionReader(levels, section).Read("groundPlaneScale", scale, "1");
    // Only a strictly positive scale is kept. Zero, negative values and NaN all fail this test and
    // give 1.
    if (scale > 0.0f) return scale;
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "LevelSettings::Read: level \"%s\": groundPlaneScale %g is not above "
                            "0; using 1",
                            section.c_str(), static_cast<double>(scale));
    return 1.0f;
}

int32_t LevelSettings::ReadTeamSize(const Utility::IniFile& levels, const std::string& section) {
    int32_t teamsize = 0;
    // No warning is logged here. A missing teamsize leaves 0, which the header describes as no
    // players added.
    levels.GetValue(section, "teamsize", teamsize);
    return teamsize;
}

std::string LevelSettings::SectionForLevel(const Utility::IniFile& levels, uint8_t levelByte) {
    // 48 is the ASCII code of '0', so levelByte 3 gives "level3". Any byte of 10 or more yields a
    // character that is not a digit, for example 10 gives "level:".
    const std::string selector = std::string("level") + static_cast<char>(48 + levelByte);
    return levels.GetString(selector, "loadLevel");
}

}  // namespace GameLogicView
