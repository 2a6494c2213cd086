#include "platform/AppDataFolder.h"

#include <cstdlib>

namespace Platform {

std::string AppDataFolder() {
    // Relative values of these variables are invalid and ignored, as the XDG
    // base directory rules ask.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return configHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        std::string folder = home;
        if (folder.back() != '/') folder += '/';
        return folder + ".config";
    }
    return "";
}

}  // namespace Platform
