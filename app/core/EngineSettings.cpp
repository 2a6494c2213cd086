#include "app/core/EngineSettings.h"

#include "INI/IniFile.h"

namespace GameLogicView {

EngineSettings EngineSettings::Load(const std::string& configPath) {
    // GetValue leaves a default in place when its text does not convert.
    const Utility::IniFile config(configPath);
    EngineSettings settings;
    config.GetValue("Engine", "width", settings.width);
    config.GetValue("Engine", "height", settings.height);
    config.GetValue("Engine", "fsaa_samples", settings.antialiasing);
    return settings;
}

}  // namespace GameLogicView
