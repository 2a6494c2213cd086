#include "AI/SearchSpace.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AI/SearchRequest.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "util/HtmlLog.h"

namespace AI {
namespace {

int Extent(float min, float max) {
    const float extent = max - min;
    if (!(extent > 0.0f)) return 0;  // also NaN
    return static_cast<int>(std::min(extent, 1.0e6f));
}

constexpr const int (&kAxis)[4][2] = SearchSpace::Moves::kAxis;
constexpr const int (&kDiagonal)[4][2] = SearchSpace::Moves::kDiagonal;

}  // namespace

SearchSpace::SearchSpace() {
    using namespace EventTypes;
    for (const EventSystem::EventType* type :
         {&EventUpdatePlaceBlock::StaticType(), &EventUpdateDetachBlock::StaticType(),
          &EventUpdatePickUpBlock::StaticType(), &EventCommandCreateBlock::StaticType()})
        EventSystem::BindHandler(registry, *type, *this, &SearchSpace::OnBlockEvent);
}

// The registry withdraws itself from the event manager.
SearchSpace::~SearchSpace() = default;

bool SearchSpace::OnBlockEvent(const EventSystem::IEvent& event) {
    using namespace EventTypes;
    const std::uint32_t id = event.GetId();
    if (id == EventUpdatePlaceBlock::StaticType().id) {
        if (const auto* placed = event.GetDataAs<EventUpdatePlaceBlockData>())
            MarkBlock(placed->blockId, placed->blockPosition, placed->blockExtents);
    } else if (id == EventUpdateDetachBlock::StaticType().id) {
        // The block's own cells, as it held them; the box in the event is
        // where the block is now, which may reach into its neighbours.
        if (const auto* detached = event.GetDataAs<EventUpdateDetachBlockData>())
            ReleaseBlock(detached->actorId);
    } else if (id == EventUpdatePickUpBlock::StaticType().id) {
        if (const auto* picked = event.GetDataAs<EventUpdatePickUpBlockData>())
            ReleaseBlock(picked->pickedId);
    }
    // "VtLCreateBlock": the block manager marks the new block when it adds it.
    return false;
}

void SearchSpace::Reset() {
    SetBounds(kResetMinX, kResetMinY, kResetMinZ, kResetMaxX, kResetMaxY, kResetMaxZ);
}

void SearchSpace::SetBounds(float newMinX, float newMinY, float newMinZ, float newMaxX,
                            float newMaxY, float newMaxZ) {
    minX = newMinX;
    maxX = newMaxX;
    minY = newMinY;
    maxY = newMaxY;
    minZ = newMinZ;
    maxZ = newMaxZ;
    InitGrid();
}

void SearchSpace::InitGrid() {
    width = Extent(minX, maxX);
    height = Extent(minY, maxY);
    depth = Extent(minZ, maxZ);
    extensions.clear();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    columns.assign(count, Column{});
    lowBits.assign(count, 0u);
    standing.clear();
    holders.clear();
    ++changeCount;
}

void SearchSpace::ClearColumns() {
    columns.clear();
    columns.shrink_to_fit();
    lowBits.clear();
    lowBits.shrink_to_fit();
    extensions.clear();
    standing.clear();
    holders.clear();
    width = height = depth = 0;
    ++changeCount;
}

Geometry::Vector3 SearchSpace::WorldToCell(const Geometry::Vector3& point) const {
    return {std::floor(point.x - minX), std::floor(point.y - minY), std::floor(point.z - minZ)};
}

int SearchSpace::ToGridCoord(float cellValue, int size) const {
    // Everything outside (NaN included) lands on the nearest row outside.
    if (!(cellValue >= 0.0f)) return -1;
    if (cellValue >= static_cast<float>(size)) return size;
    return static_cast<int>(cellValue);
}

GridCell SearchSpace::WorldToGridCell(const Geometry::Vector3& point) const {
    const Geometry::Vector3 cell = WorldToCell(point);
    return {ToGridCoord(cell.x, width), ToGridCoord(cell.y, height), ToGridCoord(cell.z, depth)};
}

Geometry::Vector3 SearchSpace::CellToPathPoint(const GridCell& cell) const {
    return {static_cast<float>(cell.x) + minX + 0.5f, static_cast<float>(cell.y) + minY + 1.5f,
            static_cast<float>(cell.z) + minZ + 0.5f};
}

bool SearchSpace::IsInside(const Geometry::Vector3& cell) const {
    return cell.x >= 0.0f && cell.x < static_cast<float>(width) && cell.y >= 0.0f &&
           cell.y < static_cast<float>(height) && cell.z >= 0.0f &&
           cell.z < static_cast<float>(depth);
}

bool SearchSpace::TallBit(std::size_t index, int y) const {
    const Column& column = columns[index];
    if (static_cast<std::uint32_t>(y) >= column.length) return false;
    const std::vector<std::uint32_t>& words = extensions[column.extension - 1];
    const int bit = y - 32;
    return (words[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1u;
}

bool SearchSpace::IsBlocked(const Geometry::Vector3& worldPoint) const {
    return IsBlocked(WorldToGridCell(worldPoint));
}

bool SearchSpace::IsCellBlocked(const Geometry::Vector3& cell) const {
    if (!IsInside(cell)) return true;
    return IsBlocked(static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(cell.z));
}

void SearchSpace::SetCell(int x, int y, int z, bool blocked) {
    if (!IsInside(x, y, z)) return;
    const std::size_t index = ColumnIndex(x, z);
    Column& column = columns[index];
    const auto row = static_cast<std::uint32_t>(y);
    if (row >= column.length) {
        column.length = row + 1;
        if (column.length > 32) {
            if (column.extension == 0) {
                extensions.emplace_back();
                column.extension = static_cast<std::uint32_t>(extensions.size());
            }
            extensions[column.extension - 1].resize((column.length - 32 + 31) / 32, 0u);
        }
    }
    std::uint32_t* word = &lowBits[index];
    std::uint32_t bit = row;
    if (row >= 32) {
        word = &extensions[column.extension - 1][(row - 32) / 32];
        bit = (row - 32) % 32;
    }
    const std::uint32_t before = *word;
    if (blocked)
        *word |= 1u << bit;
    else
        *word &= ~(1u << bit);
    if (*word != before) ++changeCount;
}

void SearchSpace::SetCell(float x, float y, float z, bool blocked) {
    const Geometry::Vector3 cell{std::trunc(x), std::trunc(y), std::trunc(z)};
    if (!IsInside(cell)) return;
    SetCell(static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(cell.z), blocked);
}

void SearchSpace::SetCellAt(const Geometry::Vector3& worldPoint, bool blocked) {
    const GridCell cell = WorldToGridCell(worldPoint);
    SetCell(cell.x, cell.y, cell.z, blocked);
}

bool SearchSpace::FootprintCells(const Geometry::Vector3& centre,
                                 const Geometry::Vector3& halfExtents, CellBox& cells) const {
    const Geometry::Vector3 lo{centre.x - halfExtents.x, centre.y - halfExtents.y,
                               centre.z - halfExtents.z};
    const Geometry::Vector3 hi{centre.x + halfExtents.x, centre.y + halfExtents.y,
                               centre.z + halfExtents.z};
    cells = CellBox{{0, 0, 0}, {-1, -1, -1}};
    // Footprints come from block events, which a peer may have sent: a box
    // that is not finite or reaches beyond kMaxFootprintCoordinate is dropped.
    const float bound = kMaxFootprintCoordinate;
    for (const float value : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) {
        if (!std::isfinite(value) || value < -bound || value > bound) {
            LogDroppedFootprint(centre, halfExtents);
            return false;
        }
    }

    // Every cell the box covers by more than a sliver on each axis, so that
    // an object whose sides fall inside cells (a flag is 1.8 wide) blocks
    // all the cells it stands in, while a block that settled a hair off the
    // grid still marks only its own cells. Cut to the grid, so a huge box
    // costs no more than the grid.
    auto span = [](double low, double high, double gridMin, int size, int& first, int& last) {
        if (!(low < high)) return;
        const double from = std::floor(low - gridMin + kFootprintSliver);
        const double to = std::ceil(high - gridMin - kFootprintSliver) - 1.0;
        first = static_cast<int>(std::max(from, 0.0));
        last = static_cast<int>(std::min(to, static_cast<double>(size) - 1.0));
    };
    span(lo.x, hi.x, minX, width, cells.min.x, cells.max.x);
    span(lo.y, hi.y, minY, height, cells.min.y, cells.max.y);
    span(lo.z, hi.z, minZ, depth, cells.min.z, cells.max.z);
    return true;
}

void SearchSpace::MarkFootprint(const Geometry::Vector3& centre,
                                const Geometry::Vector3& halfExtents, bool blocked) {
    CellBox cells;
    if (!FootprintCells(centre, halfExtents, cells)) return;
    for (int x = cells.min.x; x <= cells.max.x; ++x)
        for (int y = cells.min.y; y <= cells.max.y; ++y)
            for (int z = cells.min.z; z <= cells.max.z; ++z)
                if (blocked || holders.empty() || holders.count(CellKey(x, y, z)) == 0)
                    SetCell(x, y, z, blocked);
}

void SearchSpace::MarkBlock(std::uint16_t id, const Geometry::Vector3& centre,
                            const Geometry::Vector3& halfExtents) {
    CellBox cells;
    if (!FootprintCells(centre, halfExtents, cells)) return;
    ReleaseBlock(id);
    standing[id] = cells;
    for (int x = cells.min.x; x <= cells.max.x; ++x)
        for (int y = cells.min.y; y <= cells.max.y; ++y)
            for (int z = cells.min.z; z <= cells.max.z; ++z) {
                ++holders[CellKey(x, y, z)];
                SetCell(x, y, z, true);
            }
}

void SearchSpace::ReleaseBlock(std::uint16_t id) {
    const auto found = standing.find(id);
    if (found == standing.end()) return;
    const CellBox cells = found->second;
    standing.erase(found);
    for (int x = cells.min.x; x <= cells.max.x; ++x)
        for (int y = cells.min.y; y <= cells.max.y; ++y)
            for (int z = cells.min.z; z <= cells.max.z; ++z) {
                const auto held = holders.find(CellKey(x, y, z));
                if (held == holders.end()) continue;
                if (--held->second == 0) {
                    holders.erase(held);
                    SetCell(x, y, z, false);
                }
            }
}

int SearchSpace::GetHolderCount(const GridCell& cell) const {
    if (!IsInside(cell.x, cell.y, cell.z)) return 0;
    const auto held = holders.find(CellKey(cell.x, cell.y, cell.z));
    return held == holders.end() ? 0 : held->second;
}

void SearchSpace::LogDroppedFootprint(const Geometry::Vector3& centre,
                                      const Geometry::Vector3& halfExtents) {
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "SearchSpace::MarkFootprint: unusable block box at (%g, %g, %g) "
                            "half size (%g, %g, %g) dropped",
                            centre.x, centre.y, centre.z, halfExtents.x, halfExtents.y,
                            halfExtents.z);
}

int SearchSpace::GetColumnLength(int x, int z) const {
    if (!IsInside(x, 0, z)) return 0;
    return static_cast<int>(columns[ColumnIndex(x, z)].length);
}

unsigned SearchSpace::ClearanceLoops() const {
    const auto wanted = static_cast<unsigned>(settings.clearanceHeight);
    return std::min(wanted, static_cast<unsigned>(height) + 1u);
}

CellBox SearchSpace::GetSearchBox(const IRequest& request) const {
    const Geometry::Vector3 lo = WorldToCell(request.GetSearchBoundsMin());
    const Geometry::Vector3 hi = WorldToCell(request.GetSearchBoundsMax());
    // The box only ever narrows the grid, so it may be clamped to just
    // outside it without changing what is in it.
    return {{ToGridCoord(lo.x, width), ToGridCoord(lo.y, height), ToGridCoord(lo.z, depth)},
            {ToGridCoord(hi.x, width), ToGridCoord(hi.y, height), ToGridCoord(hi.z, depth)}};
}

void SearchSpace::GetSuccessors(std::vector<Geometry::Vector3>& out, const Geometry::Vector3& cell,
                                const IRequest& request) const {
    out.clear();
    std::vector<GridCell> cells;
    const GridCell from{static_cast<int>(std::trunc(cell.x)), static_cast<int>(std::trunc(cell.y)),
                        static_cast<int>(std::trunc(cell.z))};
    GetSuccessors(cells, from, GetSearchBox(request));
    for (const GridCell& c : cells)
        out.push_back({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)});
}

namespace {

// One column of cells as the successor tests see it: everything outside the
// grid blocked, everything above the column's known height free.
struct ColumnView {
    const std::uint32_t* low = nullptr;  // null: the column lies outside the grid
    int height = 0;
};

}  // namespace

bool SearchSpace::GetMoves(const GridCell& c, const CellBox& box, Moves& moves) const {
    // The common case as whole-column bit masks: every cell the tests look
    // at (c.y - 1 up to c.y + N) lies in the grid's lowest 32 rows and inside
    // the search box's height. The result is the one the cell-by-cell tests
    // give.
    const int n = settings.clearanceHeight;
    const int y = c.y;
    const int top = y + n;
    if (n < 1 || y < 0 || top > 31 || top >= height || y < box.min.y || top > box.max.y)
        return false;

    // The eight neighbour columns: axis table order, then diagonal table order.
    std::uint32_t here, axis[4], diagonal[4];
    std::uint32_t inBox = 0xFFFFu;  // per move: its column lies in the box
    const bool interior = c.x >= 1 && c.x + 1 < width && c.z >= 1 && c.z + 1 < depth &&
                          c.x - 1 >= box.min.x && c.x + 1 <= box.max.x && c.z - 1 >= box.min.z &&
                          c.z + 1 <= box.max.z;
    if (interior) {
        // Every neighbour is in the grid and in the box: no test per column.
        moves.interior = true;
        moves.column = ColumnIndex(c.x, c.z);
        const std::uint32_t* p = &lowBits[moves.column];
        const std::ptrdiff_t w = width;
        here = p[0];
        axis[0] = p[1];
        axis[1] = p[w];
        axis[2] = p[-1];
        axis[3] = p[-w];
        diagonal[0] = p[w + 1];
        diagonal[1] = p[w - 1];
        diagonal[2] = p[1 - w];
        diagonal[3] = p[-1 - w];
    } else {
        moves.interior = false;
        auto bits = [&](int x, int z) -> std::uint32_t {
            if (x < 0 || x >= width || z < 0 || z >= depth) return ~0u;  // outside: all blocked
            return lowBits[ColumnIndex(x, z)];
        };
        auto inside = [&](int x, int z) {
            return x >= box.min.x && x <= box.max.x && z >= box.min.z && z <= box.max.z;
        };
        here = bits(c.x, c.z);
        for (int d = 0; d < 4; ++d) {
            const int ax = c.x + kAxis[d][0], az = c.z + kAxis[d][1];
            axis[d] = bits(ax, az);
            if (!inside(ax, az)) inBox &= ~(0x1101u << d);  // its level move, climb and drop
            const int dx = c.x + kDiagonal[d][0], dz = c.z + kDiagonal[d][1];
            diagonal[d] = bits(dx, dz);
            if (!inside(dx, dz)) inBox &= ~(0x10u << d);
        }
    }

    // Rows y .. y + N - 1, where a bot standing at y needs room, and the same
    // one row up for a bot that has climbed.
    const std::uint32_t room = ((1u << n) - 1u) << y;
    const std::uint32_t roomUp = room << 1;
    // Per direction d, bit d: the cell below row y is blocked (the row below
    // the grid always is), the rows a bot needs are free, row y is blocked
    // (a step), the rows above the step are free; and for the diagonal
    // columns, ground and room together.
    std::uint32_t level = 0, free = 0, step = 0, freeUp = 0, across = 0;
#if defined(__SSE2__)
    {
        // The four directions side by side: row y is moved to the sign bit.
        const __m128i a = _mm_set_epi32(static_cast<int>(axis[3]), static_cast<int>(axis[2]),
                                        static_cast<int>(axis[1]), static_cast<int>(axis[0]));
        const __m128i g =
            _mm_set_epi32(static_cast<int>(diagonal[3]), static_cast<int>(diagonal[2]),
                          static_cast<int>(diagonal[1]), static_cast<int>(diagonal[0]));
        const __m128i rowToSign = _mm_cvtsi32_si128(31 - y);
        const __m128i one = _mm_set1_epi32(1);
        const __m128i zero = _mm_setzero_si128();
        const __m128i roomMask = _mm_set1_epi32(static_cast<int>(room));
        const __m128i roomUpMask = _mm_set1_epi32(static_cast<int>(roomUp));
        auto signs = [](__m128i v) {
            return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(v)));
        };
        auto ground = [&](__m128i v) {
            return _mm_sll_epi32(_mm_or_si128(_mm_slli_epi32(v, 1), one), rowToSign);
        };
        auto roomIn = [&](__m128i v, __m128i mask) {
            return _mm_cmpeq_epi32(_mm_and_si128(v, mask), zero);
        };
        level = signs(ground(a));
        free = signs(roomIn(a, roomMask));
        step = signs(_mm_sll_epi32(a, rowToSign));
        freeUp = signs(roomIn(a, roomUpMask));
        across = signs(_mm_and_si128(ground(g), roomIn(g, roomMask)));
    }
#else
    auto ground = [y](std::uint32_t b) { return ((b << 1 | 1u) >> y) & 1u; };
    for (int d = 0; d < 4; ++d) {
        level |= ground(axis[d]) << d;
        free |= static_cast<std::uint32_t>((axis[d] & room) == 0) << d;
        step |= ((axis[d] >> y) & 1u) << d;
        freeUp |= static_cast<std::uint32_t>((axis[d] & roomUp) == 0) << d;
        across |= (ground(diagonal[d]) & static_cast<std::uint32_t>((diagonal[d] & room) == 0))
                  << d;
    }
#endif
    // A diagonal move needs both axis columns beside it free: the corners of
    // diagonal d are axis columns (dx > 0 ? 0 : 2) and (dz > 0 ? 1 : 3).
    static constexpr std::uint8_t kCorners[16] = {0, 0, 0, 1, 0, 0,  2,  3,
                                                  0, 4, 0, 5, 8, 12, 10, 15};
    const std::uint32_t climbs = (here & roomUp) == 0 ? step & freeUp : 0u;
    std::uint32_t drops = ~level & free & 0xFu;
    for (std::uint32_t each = drops; each != 0; each &= each - 1) {
        const int d = __builtin_ctz(each);
        // The highest ground at or below y (y < 31 here); row 0 always has some.
        const int landing = 31 - __builtin_clz((axis[d] << 1 | 1u) & ((2u << y) - 1u));
        moves.landing[d] = landing;
        if (y - landing >= settings.jumpHeight) drops &= ~(1u << d);
    }
    moves.keep =
        ((level & free) | (across & kCorners[free]) << 4 | climbs << 8 | drops << 12) & inBox;
    return true;
}

int SearchSpace::GetSuccessors(GridCell* out, const GridCell& c, const CellBox& box) const {
    int count = 0;
    Moves moves;
    if (GetMoves(c, box, moves)) {
        for (std::uint32_t keep = moves.keep; keep != 0; keep &= keep - 1)
            out[count++] = moves.Target(c, __builtin_ctz(keep));
        return count;
    }
    const unsigned loops = ClearanceLoops();
    const int jump = settings.jumpHeight;

    auto view = [&](int x, int z) {
        ColumnView v;
        v.height = height;
        if (x < 0 || x >= width || z < 0 || z >= depth) return v;
        v.low = &lowBits[ColumnIndex(x, z)];
        return v;
    };
    auto blocked = [&](const ColumnView& v, int x, int y, int z) {
        if (!v.low || y < 0 || y >= v.height) return true;
        if (y < 32) return ((*v.low >> y) & 1u) != 0;
        return IsBlocked(x, y, z);
    };
    auto inBoxXZ = [&](int x, int z) {
        return x >= box.min.x && x <= box.max.x && z >= box.min.z && z <= box.max.z;
    };
    auto inBoxY = [&](int y) { return y >= box.min.y && y <= box.max.y; };

    const ColumnView here = view(c.x, c.z);
    ColumnView axis[4];
    for (int d = 0; d < 4; ++d) axis[d] = view(c.x + kAxis[d][0], c.z + kAxis[d][1]);

    // Level moves along the axes: ground under the neighbour, room above it.
    for (int d = 0; d < 4; ++d) {
        const GridCell n{c.x + kAxis[d][0], c.y, c.z + kAxis[d][1]};
        const bool inXZ = inBoxXZ(n.x, n.z);
        bool ok = true;
        for (unsigned i = 0; i < loops && ok; ++i) {
            const int y = n.y + int(i);
            ok = blocked(axis[d], n.x, n.y - 1, n.z) && inXZ && inBoxY(y) &&
                 !blocked(axis[d], n.x, y, n.z);
        }
        if (ok) out[count++] = n;
    }
    // Level diagonal moves, which may not cut a corner. The corner columns
    // are the axis neighbours (dx, 0) and (0, dz).
    for (int d = 0; d < 4; ++d) {
        const int dx = kDiagonal[d][0], dz = kDiagonal[d][1];
        const GridCell n{c.x + dx, c.y, c.z + dz};
        const ColumnView& alongX = axis[dx > 0 ? 0 : 2];
        const ColumnView& alongZ = axis[dz > 0 ? 1 : 3];
        const ColumnView diagonal = loops ? view(n.x, n.z) : ColumnView{};
        const bool inXZ = inBoxXZ(n.x, n.z);
        bool ok = true;
        for (unsigned i = 0; i < loops && ok; ++i) {
            const int y = c.y + int(i);
            ok = blocked(diagonal, n.x, n.y - 1, n.z) && inXZ && inBoxY(y) &&
                 !blocked(diagonal, n.x, y, n.z) && !blocked(alongX, c.x + dx, y, c.z) &&
                 !blocked(alongZ, c.x, y, c.z + dz);
        }
        if (ok) out[count++] = n;
    }
    // Climbs of one cell onto a step, with headroom above the bot.
    for (int d = 0; d < 4; ++d) {
        const GridCell n{c.x + kAxis[d][0], c.y, c.z + kAxis[d][1]};
        const bool inXZ = inBoxXZ(n.x, n.z);
        bool ok = true;
        for (unsigned i = 0; i < loops && ok; ++i) {
            const int y = c.y + int(i) + 1;
            ok = blocked(axis[d], n.x, n.y, n.z) && inXZ && inBoxY(y) &&
                 !blocked(axis[d], n.x, y, n.z) && !blocked(here, c.x, y, c.z);
        }
        if (ok) out[count++] = {n.x, n.y + 1, n.z};
    }
    // Drops off a ledge onto the first ground less than JumpHeight below.
    for (int d = 0; d < 4; ++d) {
        const GridCell n{c.x + kAxis[d][0], c.y, c.z + kAxis[d][1]};
        const bool inXZ = inBoxXZ(n.x, n.z);
        bool ok = true;
        for (unsigned i = 0; i < loops && ok; ++i) {
            const int y = n.y + int(i);
            ok = !blocked(axis[d], n.x, n.y - 1, n.z) && inXZ && inBoxY(y) &&
                 !blocked(axis[d], n.x, y, n.z);
        }
        if (!ok) continue;
        for (int k = 0; k < jump; ++k) {
            if (blocked(axis[d], n.x, n.y - k - 1, n.z)) {
                out[count++] = {n.x, n.y - k, n.z};
                break;
            }
        }
    }
    return count;
}

void SearchSpace::GetSuccessors(std::vector<GridCell>& out, const GridCell& c,
                                const CellBox& box) const {
    GridCell cells[kMaxSuccessors];
    out.assign(cells, cells + GetSuccessors(cells, c, box));
}

bool SearchSpace::IsLineClear(const Geometry::Vector3& a, const Geometry::Vector3& b) const {
    if (a.y != b.y) return false;
    auto whole = [](float v) {
        // Cells are whole numbers; anything else is cut to one, and a value
        // no cell can have is kept far outside.
        if (!std::isfinite(v)) return -2;
        return static_cast<int>(std::clamp(std::trunc(v), -2.0e6f, 2.0e6f));
    };
    return IsLineClear(GridCell{whole(a.x), whole(a.y), whole(a.z)},
                       GridCell{whole(b.x), whole(b.y), whole(b.z)});
}

bool SearchSpace::IsLineClear(const GridCell& a, const GridCell& b) const {
    return LineHolds(a, b, false);
}

bool SearchSpace::IsWalkClear(const GridCell& a, const GridCell& b) const {
    return LineHolds(a, b, true);
}

bool SearchSpace::LineHolds(const GridCell& a, const GridCell& b, bool needsGround) const {
    if (a.y != b.y) return false;
    const unsigned loops = ClearanceLoops();
    auto standable = [&](int x, int z) {
        if (needsGround && !IsBlocked(x, a.y - 1, z)) return false;
        for (unsigned i = 0; i < loops; ++i)
            if (IsBlocked(x, a.y + int(i), z)) return false;
        return true;
    };
    const int dx = std::abs(a.x - b.x);
    const int dz = std::abs(a.z - b.z);
    const int sx = a.x > b.x ? -1 : 1;
    const int sz = a.z > b.z ? -1 : 1;
    int x = a.x;
    int z = a.z;
    if (dx >= dz) {
        int error = 2 * dz - dx;
        while (x != b.x) {
            if (error <= 0) {
                error += 2 * dz;
            } else {
                error += 2 * (dz - dx);
                z += sz;
            }
            x += sx;
            if (!standable(x, z)) return false;
        }
    } else {
        int error = 2 * dx - dz;
        while (z != b.z) {
            if (error <= 0) {
                error += 2 * dx;
            } else {
                error += 2 * (dx - dz);
                x += sx;
            }
            z += sz;
            if (!standable(x, z)) return false;
        }
    }
    return true;
}

Geometry::Vector3 SearchSpace::GetGroundPosition(const Geometry::Vector3& point) const {
    GridCell cell = WorldToGridCell(point);
    int offset = 0;
    // Ends at the latest on the row below the grid, which counts as blocked.
    while (!IsBlocked(cell.x, cell.y + offset, cell.z)) --offset;
    return {point.x, point.y + static_cast<float>(offset + 1), point.z};
}

}  // namespace AI
