// INI files and the settings readers that sit on them.
#include <cstdint>
#include <string>

#include "INI/IniFile.h"
#include "app/core/EngineSettings.h"
#include "app/core/UserSettings.h"
#include "fuzz/FuzzSupport.h"
#include "network/NetworkSettings.h"
#include "platform/ProfileIni.h"
#include "tools/levelloader/LevelSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every reader below takes a path, so the input is written once to this process's scratch file
    // and that one path is handed to each.
    const std::string path = FuzzSupport::WriteScratch("ini", data, size);

    Utility::IniFile ini(path);
    for (const std::string& section : ini.GetSectionNames()) {
        for (const auto& entry : ini.GetSection(section)) {
            int i = 0;
            unsigned long ul = 0;
            float f = 0.0f;
            bool b = false;
            // Each value goes through all four conversions, so a single entry reaches the int,
            // unsigned long, float and bool parsers.
            Utility::IniFile::ConvertValue(entry.value, i);
            Utility::IniFile::ConvertValue(entry.value, ul);
            Utility::IniFile::ConvertValue(entry.value, f);
            Utility::IniFile::ConvertValue(entry.value, b);
        }
        GameLogicView::LevelSettings::Read(ini, section);
        GameLogicView::LevelSettings::ReadGroundPlaneScale(ini, section);
        GameLogicView::LevelSettings::ReadTeamSize(ini, section);
    }
    // Levels 0 to 3 are looked up whether or not the input names them.
    for (uint8_t level = 0; level < 4; ++level) {
        GameLogicView::LevelSettings::SectionForLevel(ini, level);
    }
    (void)ini.ToString();

    GameLogicView::EngineSettings::Load(path);
    GameLogicView::UserSettings user(path);
    // The same scratch file is given for both paths this loader takes.
    Networking::NetworkSettings::Load(path, path);

    // Fixed section and key names are asked for, so they are read only when the input happens to
    // contain them.
    Platform::ProfileIni profile(path);
    profile.GetInt("AI", "ClearanceHeight", 2);
    profile.GetString("AI", "Name", "", 64);
    return 0;
}
