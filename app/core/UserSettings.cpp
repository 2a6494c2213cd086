/*
 * Builds the user's settings from the engine defaults and the [UserConfig] section of a file in
 * the application-data folder, and writes them back. The constructor copies EngineSettings into
 * the size fields before Load, so that ReadBounded can fall back to those values. Load also fills
 * folder and file, which Save needs later. With no application-data folder both paths stay empty,
 * nothing is read and Save refuses.
 */
#include "app/core/UserSettings.h"

#include <filesystem>
#include <system_error>

#include "INI/IniFile.h"
#include "platform/AppDataFolder.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

const char* const kSection = "UserConfig";

// Reads one unsigned setting; a value outside [minimum, maximum] is refused in
// favour of the engine's value, so a hand-edited file cannot ask the graphics
// device for an impossible mode.
void ReadBounded(const Utility::IniFile& ini, const char* key, unsigned int minimum,
                 unsigned int maximum, unsigned int fallback, unsigned int& target) {
    unsigned int value = target;
    // A failed read returns before target is touched, so a missing key keeps the current value.
    if (!ini.GetValue(kSection, key, value)) return;
    // Both bounds are inclusive: a width of 320 or 16384 is kept, while 319 is replaced by the
    // engine's width.
    if (value >= minimum && value <= maximum) {
        target = value;
        return;
    }
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "UserSettings::Load: %s %u in %s is out of range, using %u", key, value,
                            ini.GetPath().c_str(), fallback);
    target = fallback;
}

const char* BoolText(bool value) {
    return value ? "1" : "0";
}

}  // namespace

// engine is loaded in the initializer list, so its values are in place before Load uses them as
// fallbacks.
UserSettings::UserSettings(const std::string& fileName) : engine(EngineSettings::Load()) {
    width = engine.width;
    height = engine.height;
    antialiasing = engine.antialiasing;
    Load(fileName);
}

void UserSettings::Load(const std::string& fileName) {
    const std::string appData = Platform::AppDataFolder();
    // Clearing also drops paths left by an earlier Load, so Save refuses rather than writing to an
    // old file.
    if (appData.empty()) {
        folder.clear();
        file.clear();
        return;
    }
    folder = appData + "/Vumba";
    file = folder + "/" + fileName;

    const Utility::IniFile ini(file);
    // A missing or unreadable file keeps every current value.
    if (!ini.IsLoaded()) return;
    ReadBounded(ini, "width", kMinWidth, kMaxSize, engine.width, width);
    ReadBounded(ini, "height", kMinHeight, kMaxSize, engine.height, height);
    ReadBounded(ini, "antialiasing", 0, kMaxAntialiasing, engine.antialiasing, antialiasing);
    // The three flags take no range check; text that does not convert leaves them as they were.
    ini.GetValue(kSection, "lowdetail", lowdetail);
    ini.GetValue(kSection, "skiptutorial", skiptutorial);
    ini.GetValue(kSection, "inverty", inverty);
}

bool UserSettings::Save() const {
    if (file.empty()) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "UserSettings::Save: no application-data folder (neither "
                                "XDG_CONFIG_HOME nor HOME is set), settings not saved");
        return false;
    }
    std::error_code ignored;  // the folder usually exists already
    // The error from create_directories is not checked here.
    std::filesystem::create_directories(folder, ignored);

    Utility::IniFile ini(file);
    // A file that does not exist yet passes this check; only an existing file that failed to load
    // stops the save.
    if (!ini.IsLoaded() && std::filesystem::exists(file, ignored)) {
        // Rewriting a file we could not read would throw away its content.
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "UserSettings::Save: could not read %s, settings not saved",
                                file.c_str());
        return false;
    }
    // && stops at the first WriteValue that fails, leaving the later keys unwritten.
    const bool saved = ini.WriteValue("width", std::to_string(width), kSection) &&
                       ini.WriteValue("height", std::to_string(height), kSection) &&
                       ini.WriteValue("antialiasing", std::to_string(antialiasing), kSection) &&
                       ini.WriteValue("lowdetail", BoolText(lowdetail), kSection) &&
                       ini.WriteValue("skiptutorial", BoolText(skiptutorial), kSection) &&
                       ini.WriteValue("inverty", BoolText(inverty), kSection);
    if (!saved) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "UserSettings::Save: could not write %s, settings not saved",
                                file.c_str());
    }
    return saved;
}

}  // namespace GameLogicView
