#pragma once
// The cell-grid work of level loading that needs no logic: turning bitmap
// pixels into cells, drawing block sizes and fitting blocks into the grid.
#include <cstdint>

#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelCell.h"
#include "util/Rand.h"

namespace GameLogicView {

// Makes grid height rows of width empty cells.
void ResizeLevelGrid(LevelGrid& grid, int32_t width, int32_t height);

// Fills the grid (resized to the bitmap) from the pixels: blue = top,
// green = palette index, red = special code. Returns the highest top.
int32_t ParseLevelPixels(const LevelBitmapData& bitmap, LevelGrid& grid);

// A block size between 1 and min(limit, cap): with probability weight a large
// one (between half of the limit and the limit), else any size up to it.
int RandomBlockSize(Utility::Implementation::IRandImpl<float>& source, int limit, int cap,
                    float weight);

// Fits a block of w columns, d rows and h layers with its base at layer b and
// its first cell at (row y, column x): w stops before the first neighbour in
// row y that cannot take it (or the grid's edge, or a cell of another block
// kind), d before the first later row that cannot (or the grid's last row);
// then the covered cells are marked filled up to b + h.
void FitBlockIntoGrid(LevelGrid& grid, int& w, int& d, int x, int b, int h, int y);

}  // namespace GameLogicView
