#pragma once
// The window size and antialiasing the game ships with ([Engine] of
// Config/Config.ini); the user's own settings start from these.
#include <string>

namespace GameLogicView {

struct EngineSettings {
    unsigned int width = 1024;
    unsigned int height = 768;
    unsigned int antialiasing = 0;  // multisample count, 0 = off

    // A missing file or key keeps the default above.
    static EngineSettings Load(const std::string& configPath = "Config/Config.ini");
};

}  // namespace GameLogicView
