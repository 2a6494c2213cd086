#pragma once
// One cell of a level's layout: one pixel of the spawn bitmap.
#include <cstdint>
#include <vector>

namespace GameLogicView {

struct LevelCell {
    int32_t top = 0;           // blue: highest layer of blocks; 0 means no blocks
    int32_t filled = 0;        // layers already covered by spawned blocks
    int32_t paletteIndex = 0;  // green: list of the block palette, and the blocks' team
    int32_t specialCode = 0;   // red: 0 for none, else a special place of the level
    // Blocks join cells of the same kind only: 0 for cells whose blocks take
    // the level's SpawnType, else a kind of their own per palette list that
    // names another actor type, so a solid stair never shares a block with
    // the breakable wall beside it.
    int32_t blockKind = 0;
};

// Rows from the top of the image, columns from the left.
using LevelGrid = std::vector<std::vector<LevelCell>>;

// One list of material tags per palette index.
using BlockPalette = std::vector<std::vector<int32_t>>;

}  // namespace GameLogicView
