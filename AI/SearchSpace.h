#pragma once
// The bots' picture of the level: a fixed 3-D grid of unit cells, each free or
// blocked, kept as one growable bit column per (x, z). Path searches ask it
// which cells a bot can step to. The logic's standing blocks (walls, flags at
// home) hold their cells by id: a cell opens only when the last block holding
// it leaves, so a block taken from beside a wall never opens the wall.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "AI/SearchSettings.h"
#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "util/GeometryVector.h"

namespace AI {

class IRequest;

// A cell by its whole-numbered grid coordinates.
struct GridCell {
    int x = 0, y = 0, z = 0;
};

inline bool operator==(const GridCell& a, const GridCell& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Cells within min..max on every axis, both ends included.
struct CellBox {
    GridCell min, max;
    bool Contains(const GridCell& c) const {
        return c.x >= min.x && c.x <= max.x && c.y >= min.y && c.y <= max.y && c.z >= min.z &&
               c.z <= max.z;
    }
};

class SearchSpace {
public:
    // The world box the game resets the grid to.
    static constexpr float kResetMinX = -250.0f, kResetMaxX = 250.0f;
    static constexpr float kResetMinY = 0.0f, kResetMaxY = 100.0f;
    static constexpr float kResetMinZ = -250.0f, kResetMaxZ = 250.0f;
    // Footprints with a corner beyond this distance are dropped: past 2^24 a
    // float no longer moves by one, so the box cannot be walked cell by cell.
    static constexpr float kMaxFootprintCoordinate = 16000000.0f;
    // How much of a cell a box must cover on an axis to block it.
    static constexpr double kFootprintSliver = 0.05;

    // Bounds all 0 and no columns until Reset or SetBounds. Listens from the
    // start to "LtVUpdatePlaceBlock", "LtVUpdateDetachBlock",
    // "LtVUpdatePickUpBlock" and "VtLCreateBlock".
    SearchSpace();
    ~SearchSpace();
    SearchSpace(const SearchSpace&) = delete;
    SearchSpace& operator=(const SearchSpace&) = delete;

    // The reset bounds, then a fresh grid.
    void Reset();
    // Stores the world box, then builds a fresh grid for it.
    void SetBounds(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    // Every column fresh: length 1, its one cell free.
    void InitGrid();
    // Drops every column (the grid then has no cells).
    void ClearColumns();

    Geometry::Vector3 GetBoundsMin() const { return {minX, minY, minZ}; }
    Geometry::Vector3 GetBoundsMax() const { return {maxX, maxY, maxZ}; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetDepth() const { return depth; }

    // The cell of a world point: floor(point - minimum) per axis.
    Geometry::Vector3 WorldToCell(const Geometry::Vector3& point) const;
    GridCell WorldToGridCell(const Geometry::Vector3& point) const;
    // The point a bot stands at in a cell: its x-z centre, 1.5 above its floor.
    Geometry::Vector3 CellToPathPoint(const GridCell& cell) const;

    bool IsInside(const Geometry::Vector3& cell) const;
    bool IsInside(int x, int y, int z) const {
        return x >= 0 && x < width && y >= 0 && y < height && z >= 0 && z < depth;
    }

    // A world point: blocked when its cell is, and everywhere outside the grid.
    bool IsBlocked(const Geometry::Vector3& worldPoint) const;
    // A cell: blocked when set, and everywhere outside the grid; free at or
    // above the column's known height.
    bool IsBlocked(int x, int y, int z) const {
        if (!IsInside(x, y, z)) return true;
        const std::size_t index = ColumnIndex(x, z);
        // Bits at or above a column's length are never set.
        if (y < 32) return (lowBits[index] >> y) & 1u;
        return TallBit(index, y);
    }
    bool IsBlocked(const GridCell& c) const { return IsBlocked(c.x, c.y, c.z); }
    bool IsCellBlocked(const Geometry::Vector3& cell) const;

    // Sets or clears one cell; cells outside the grid are ignored. A column
    // grows (with free cells) to reach a cell above its known height.
    void SetCell(int x, int y, int z, bool blocked);
    // The same with each coordinate truncated toward zero.
    void SetCell(float x, float y, float z, bool blocked);
    // The cell of a world point.
    void SetCellAt(const Geometry::Vector3& worldPoint, bool blocked);

    // Sets or clears every cell an axis-aligned box covers by more than
    // kFootprintSliver on each axis. A unit block touches exactly the cell of
    // its lower corner; a box whose sides fall inside cells takes them all.
    // Clearing leaves the cells that a standing block still holds.
    void MarkFootprint(const Geometry::Vector3& centre, const Geometry::Vector3& halfExtents,
                       bool blocked);
    // The cells MarkFootprint takes for a box, cut to the grid (empty when it
    // misses the grid). False, and logged, for a box that is not finite or
    // reaches beyond kMaxFootprintCoordinate.
    bool FootprintCells(const Geometry::Vector3& centre, const Geometry::Vector3& halfExtents,
                        CellBox& cells) const;

    // A block of the logic stands in its box: its cells are blocked and held
    // for it until it leaves. Marking a block that already stands moves it.
    void MarkBlock(std::uint16_t id, const Geometry::Vector3& centre,
                   const Geometry::Vector3& halfExtents);
    // The block has left its place (taken, knocked or blown loose): each of
    // its cells opens unless another standing block holds it too. A block
    // that does not stand (a loose one) changes nothing.
    void ReleaseBlock(std::uint16_t id);
    bool IsBlockStanding(std::uint16_t id) const { return standing.count(id) != 0; }
    std::size_t GetStandingBlockCount() const { return standing.size(); }
    // How many standing blocks hold the cell.
    int GetHolderCount(const GridCell& cell) const;
    static void LogDroppedFootprint(const Geometry::Vector3& centre,
                                    const Geometry::Vector3& halfExtents);

    // Follows the logic's blocks: a placed block stands in its box, a detached
    // or picked-up block is released; a created block is left to the block
    // manager, which marks it itself. Always false, so others see the event.
    bool OnBlockEvent(const EventSystem::IEvent& event);

    // Counts the changes to the grid: a cell set or cleared, a fresh grid.
    // Equal counts mean an unchanged grid.
    std::uint64_t GetChangeCount() const { return changeCount; }

    // The known height of the column of (x, z), 0 outside the grid.
    int GetColumnLength(int x, int z) const;

    // The cells a bot can reach from a cell in one move: level steps (axis,
    // then diagonal, corners never cut), one-cell climbs, then drops of less
    // than JumpHeight, each direction in table order. Cells are tested within
    // the request's search bounds.
    void GetSuccessors(std::vector<Geometry::Vector3>& out, const Geometry::Vector3& cell,
                       const IRequest& request) const;
    void GetSuccessors(std::vector<GridCell>& out, const GridCell& cell, const CellBox& box) const;
    // At most one move per direction and pass.
    static constexpr int kMaxSuccessors = 16;
    // The same into an array with room for kMaxSuccessors; returns the count.
    int GetSuccessors(GridCell* out, const GridCell& cell, const CellBox& box) const;
    // The successors of a cell as a set of moves, for a search's inner loop.
    // Move m is pass m / 4 (level along an axis, level diagonal, climb, drop)
    // in direction m % 4 of the pass's table, so the moves in rising order are
    // GetSuccessors' cells in its order.
    struct Moves {
        static constexpr int kAxis[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        static constexpr int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        enum Pass { LEVEL = 0, DIAGONAL = 1, CLIMB = 2, DROP = 3 };

        std::uint32_t keep = 0;  // bit m: move m is possible
        int landing[4] = {};     // the row a drop in axis direction d lands on
        // True when all eight neighbour columns lie in the grid; `column` is
        // then the flat index of the cell's own column (x + z * width).
        bool interior = false;
        std::size_t column = 0;

        // The x and z steps of each move.
        static constexpr int kStepX[16] = {1, 0, -1, 0, 1, -1, 1, -1, 1, 0, -1, 0, 1, 0, -1, 0};
        static constexpr int kStepZ[16] = {0, 1, 0, -1, 1, 1, -1, -1, 0, 1, 0, -1, 0, 1, 0, -1};

        int TargetY(const GridCell& from, int move) const {
            const int pass = move >> 2;
            return pass < CLIMB ? from.y : pass == CLIMB ? from.y + 1 : landing[move & 3];
        }
        GridCell Target(const GridCell& from, int move) const {
            return {from.x + kStepX[move], TargetY(from, move), from.z + kStepZ[move]};
        }
        // The move whose step is `step`, or -1 when none is.
        int MoveAlong(const GridCell& step, int fromY) const {
            for (int move = 0; move < 16; ++move)
                if (kStepX[move] == step.x && kStepZ[move] == step.z &&
                    TargetY({0, fromY, 0}, move) - fromY == step.y)
                    return move;
            return -1;
        }
    };
    // Fills `moves` by whole-column masks and returns true when every cell the
    // tests read lies in the grid's lowest 32 rows and in the box's height
    // (the common case); false otherwise, with GetSuccessors left to do it.
    bool GetMoves(const GridCell& cell, const CellBox& box, Moves& moves) const;
    // The request's search bounds as cells.
    CellBox GetSearchBox(const IRequest& request) const;

    // True when a bot can walk straight from cell a to cell b at the same
    // height: every cell on the line (a excluded) has ClearanceHeight free
    // cells from a's height up. Ground under the line is not looked at.
    bool IsLineClear(const Geometry::Vector3& a, const Geometry::Vector3& b) const;
    bool IsLineClear(const GridCell& a, const GridCell& b) const;
    // The same, and every cell on the line (a excluded) stands on ground, so
    // that a bot can really walk it: no gap between two ledges.
    bool IsWalkClear(const GridCell& a, const GridCell& b) const;

    // The point moved straight down onto the first blocked cell at or below
    // it (one unit up when its own cell is blocked); x, z and the fraction of
    // y are kept.
    Geometry::Vector3 GetGroundPosition(const Geometry::Vector3& point) const;

    SearchSettings& Settings() { return settings; }
    const SearchSettings& Settings() const { return settings; }

private:
    // One bit per cell. Cells 0..31 of every column live in `lowBits`, one
    // word per column; a column that grows taller keeps the rest in an
    // extension of its own.
    struct Column {
        std::uint32_t length = 1;     // the known height
        std::uint32_t extension = 0;  // 1 + index into `extensions`, 0 for none
    };

    std::size_t ColumnIndex(int x, int z) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * std::size_t(width);
    }
    bool TallBit(std::size_t index, int y) const;
    // How often a clearance loop runs: ClearanceHeight as an unsigned count,
    // cut where every further test would fall outside the grid anyway.
    unsigned ClearanceLoops() const;
    int ToGridCoord(float cellValue, int size) const;
    bool LineHolds(const GridCell& a, const GridCell& b, bool needsGround) const;
    std::uint64_t CellKey(int x, int y, int z) const {
        return static_cast<std::uint64_t>(ColumnIndex(x, z)) * std::uint64_t(height) +
               static_cast<std::uint64_t>(y);
    }

    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint32_t> lowBits;
    std::vector<Column> columns;
    std::vector<std::vector<std::uint32_t>> extensions;
    std::uint64_t changeCount = 0;
    // The standing blocks by id with the cells they hold, and per held cell
    // the number of blocks holding it.
    std::unordered_map<std::uint16_t, CellBox> standing;
    std::unordered_map<std::uint64_t, std::uint16_t> holders;
    SearchSettings settings;
    EventSystem::EventRegistry registry;
};

}  // namespace AI
