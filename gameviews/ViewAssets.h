#pragma once
// Loads graphics asset files and object-state files into the graphics
// engine: materials, effects, techniques and textures into the asset states,
// models through the model builder, cameras into the draw screen's camera
// manager and fonts into its text manager.
#include <string>

namespace GameLogicView {

void LoadGraphicsAssets(const std::string& path);
void LoadObjectStates(const std::string& path);

}  // namespace GameLogicView
