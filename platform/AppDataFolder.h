#pragma once
// Where per-user application data lives.
#include <string>

namespace Platform {

// $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config; "" when
// neither can be had. The folder itself may not exist yet.
std::string AppDataFolder();

}  // namespace Platform
