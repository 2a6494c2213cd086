#pragma once
// The physics materials of the game's actors, read at start-up from the data folder.
#include <string>

namespace GameLogicView {

// Points the physics at dataFolder's Config/Physics/ and reads the material of every actor type.
// False when one of them cannot be read completely; message then names them (each missing file
// or key is also an error in the log).
bool LoadPhysicsMaterials(const std::string& dataFolder, std::string& message);

}  // namespace GameLogicView
