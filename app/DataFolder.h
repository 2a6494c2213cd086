#pragma once
// Where the game's data (Config/, Levels/, Objects/ ...) is: the folder the
// player names (--data FOLDER or VUMBA_DATA), else the folder the game was
// started from, else the nearest folder above the executable that holds the
// data (the repository it was built in). The game runs from that folder.
#include <string>

namespace GameLogicView {

// True when the folder holds Config/Config.ini and Levels/levels.ini.
bool IsDataFolder(const std::string& folder);

// The data folder, or "" when there is none. An explicit folder that is not
// a data folder is not replaced by a guess.
std::string FindDataFolder(const std::string& explicitFolder, const std::string& startFolder,
                           const std::string& executablePath);

// The message for a start without data.
std::string MissingDataMessage(const std::string& explicitFolder, const std::string& startFolder);

}  // namespace GameLogicView
