/*
 * Holds the grid helpers of level loading: ResizeLevelGrid and ParseLevelPixels turn a loaded
 * bitmap into one LevelCell per pixel, RandomBlockSize draws a block extent from a float source,
 * and FitBlockIntoGrid shrinks a proposed block to the cells that can take it and marks them. A
 * cell's filled value is the state they share: a block's base must be at or above it, and
 * FitBlockIntoGrid raises it to the block's top.
 */
#include "tools/levelloader/LevelGridOps.h"

#include <algorithm>
#include <cmath>

namespace GameLogicView {

namespace {

// The base may not lie below the filled layers, the block's top may not pass the cell's top, and
// at least one layer must be added; with filled 2 and top 5, b 2 with h 3 fits, b 1 does not, and
// b 4 with h 2 would reach 6 and does not.
bool CellTakesBlock(const LevelCell& cell, int b, int h) {
    return cell.filled <= b && b + h <= cell.top && b + h > cell.filled;
}

}  // namespace

void ResizeLevelGrid(LevelGrid& grid, int32_t width, int32_t height) {
    // Negative sizes are clamped to 0, giving an empty grid instead of a wrapped, huge size.
    grid.assign(static_cast<std::size_t>(std::max(height, 0)),
                std::vector<LevelCell>(static_cast<std::size_t>(std::max(width, 0))));
}

int32_t ParseLevelPixels(const LevelBitmapData& bitmap, LevelGrid& grid) {
    ResizeLevelGrid(grid, bitmap.width, bitmap.height);
    int32_t highestTop = 0;
    // An unloaded bitmap leaves an empty grid and a highest top of 0.
    if (!bitmap.loaded) return highestTop;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const uint8_t* pixel = bitmap.pixels.data() + bitmap.Offset(x, y);
            LevelCell& cell = grid[y][x];
            // Pixel bytes come in BMP order blue, green, red; a 32-bit pixel's fourth byte is
            // ignored.
            cell.top = pixel[0];
            cell.filled = 0;
            cell.paletteIndex = pixel[1];
            cell.specialCode = pixel[2];
            highestTop = std::max(highestTop, cell.top);
        }
    }
    return highestTop;
}

int RandomBlockSize(Utility::Implementation::IRandImpl<float>& source, int limit, int cap,
                    float weight) {
    // n is the largest allowed size: limit 8 and cap 6 give 6.
    const float n = static_cast<float>(std::min(limit, cap));
    source.SetRange(0.0f, 1.0f);
    const float r = source.Next();
    float size;
    // With weight 0.25, draws above 0.75 take the large branch: m is n/2, so n 6 and r 0.9 give
    // ceil(3 + 2.7) = 6; otherwise r 0.4 gives ceil(2.4) = 3.
    if (r > 1.0f - weight) {
        const float m = n - 0.5f * n;
        size = std::ceil(m + r * m);
    } else {
        size = std::ceil(r * n);
    }
    // A draw of exactly 0 would give an empty block.
    return std::max(1, static_cast<int>(size));
}

void FitBlockIntoGrid(LevelGrid& grid, int& w, int& d, int x, int b, int h, int y) {
    const int rows = static_cast<int>(grid.size());
    const int columns = rows > 0 ? static_cast<int>(grid[0].size()) : 0;

    bool fitting = true;
    // Row y starts at column 1 because (x, y) itself holds the block; a failing cell in row y
    // narrows w, and one in a later row ends the depth before that row. The kind of (x, y) is what
    // every other cell must match.
    for (int i = 0; fitting && i < d; ++i) {
        const int r = y + i;
        // The grid's last row stops the depth as its last column stops the
        // width: a block never reaches past the map.
        if (r >= rows) {
            d = i;
            break;
        }
        for (int j = (i == 0 ? 1 : 0); j < w; ++j) {
            const int c = x + j;
            if (c < columns && CellTakesBlock(grid[r][c], b, h) &&
                grid[r][c].blockKind == grid[y][x].blockKind) {
                continue;
            }
            if (i == 0) {
                // w stays at least 1, keeping the first cell even when its neighbour fails at j =
                // 1.
                w = std::max(j, 1);
            } else {
                d = i;
                fitting = false;
            }
            break;
        }
    }

    // Every covered cell is marked filled up to b + h, so those layers cannot be covered again.
    for (int r = y; r < y + d; ++r) {
        for (int c = x; c < x + w; ++c) grid[r][c].filled = b + h;
    }
}

}  // namespace GameLogicView
