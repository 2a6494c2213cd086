#pragma once
// The block palette file of a level: sections "0", "1", ... one per palette
// index (the green value of the spawn bitmap), each with keys "0", "1", ...
// holding the material tags its blocks choose from.
#include <string>

#include "tools/levelloader/LevelCell.h"

namespace GameLogicView {

// One list per section header of the file (whatever the headers' names);
// list i is read from the section named i. A key missing from the run "0" to
// count - 1, or a value that is no integer, is logged and left out. False
// (logged) when the file cannot be read; out is then empty.
bool ReadBlockPalette(const std::string& path, BlockPalette& out);

}  // namespace GameLogicView
