#pragma once
// The block palette file of a level: sections "0", "1", ... one per palette
// index (the green value of the spawn bitmap), each with keys "0", "1", ...
// holding the material tags its blocks choose from. A list may also name its
// blocks' actor type with the key ActorType (for example "solid" for stairs
// that must outlast the match); lists without it use the level's SpawnType.
#include <string>
#include <vector>

#include "tools/levelloader/LevelCell.h"

namespace GameLogicView {

// One list per section header of the file (whatever the headers' names);
// list i is read from the section named i. A key missing from the run "0" to
// count - 1, or a value that is no integer, is logged and left out. False
// (logged) when the file cannot be read; out is then empty. When listTypes is
// given it gets one entry per list: the list's ActorType, empty when absent.
bool ReadBlockPalette(const std::string& path, BlockPalette& out,
                      std::vector<std::string>* listTypes = nullptr);

}  // namespace GameLogicView
