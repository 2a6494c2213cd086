#pragma once
// The user's own settings, kept in UserConfig.ini in the user's
// application-data folder (see Platform::AppDataFolder) under "Vumba".
#include <string>

#include "app/core/EngineSettings.h"

namespace GameLogicView {

class UserSettings {
public:
    // Starts from the engine defaults, then reads the user's file.
    explicit UserSettings(const std::string& fileName);

    // Builds the folder and file paths and reads the file's [UserConfig]
    // section. Missing keys, text that does not convert and sizes out of range
    // keep the engine defaults; a missing file changes nothing.
    void Load(const std::string& fileName);
    // Writes all six keys into [UserConfig], creating the folder and the file
    // when needed and keeping the file's other lines. False (and a warning in
    // the graphics log) when the settings could not be written.
    bool Save() const;

    // Accepted ranges of the user's values; anything else falls back to the
    // engine defaults.
    static constexpr unsigned int kMinWidth = 320;
    static constexpr unsigned int kMinHeight = 240;
    static constexpr unsigned int kMaxSize = 16384;
    static constexpr unsigned int kMaxAntialiasing = 16;

    unsigned int width = 1024;
    unsigned int height = 768;
    unsigned int antialiasing = 0;  // multisample count, 0 = off
    bool lowdetail = false;
    bool skiptutorial = false;
    bool inverty = false;
    std::string folder;  // "" when there is no application-data folder
    std::string file;    // "" when there is no application-data folder

private:
    EngineSettings engine;
};

}  // namespace GameLogicView
