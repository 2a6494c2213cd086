#pragma once
// Which flag stands and capture gates the bots' own grid lets a team walk to
// from its spawn points, and whether a carrier of an enemy flag finds the way
// from beside its stand to the team's gates: floods over the grid's moves
// (level steps, one-cell climbs, drops) from the ground under every spawn
// point of the team, then from beside each enemy flag stand. A
// stand or gate counts as reached when a reached cell lies on its ground
// height within kReachCells of it across the ground; the flag at home and the
// gate's posts fill the cells in the middle.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "AI/SearchSpace.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {
namespace Testing {

class KeepReach {
public:
    static constexpr int kReachCells = 3;
    // Where the level places them, above the ground they stand on.
    static constexpr float kSpawnLift = 1.52f;
    static constexpr float kFlagHomeLift = 1.5f;
    static constexpr float kGateLift = 3.0f;

    // The places of the level that the team cannot reach now, each named
    // ("team 0: gate at (x, y, z)"); empty when every one is reachable.
    static std::vector<std::string> Unreachable(GameLogicView::VumbaGameLogic& logic,
                                                const SearchSpace& grid) {
        std::vector<std::string> missing;
        const GameLogicView::CapMan* gates = logic.GetCapMan();
        const GameLogicView::SpawnManager* spawns = logic.GetSpawnManager();
        if (gates == nullptr || spawns == nullptr) return {"the level has no places"};
        for (std::uint8_t team = 0; team < 2; ++team) {
            const std::vector<bool> reached = Flood(grid, spawns->GetSpawnPoints(team), kSpawnLift);
            for (const Geometry::Vector3& gate : gates->GetCapturePoints(team)) {
                if (!Reached(grid, reached, gate, kGateLift)) {
                    missing.push_back(Name(team, "gate", gate));
                }
            }
            for (const auto& entry : logic.GetFlagMan().GetFlags()) {
                const Geometry::Vector3& home = entry.second.GetHome();
                if (!Reached(grid, reached, home, kFlagHomeLift)) {
                    missing.push_back(Name(team, "flag stand", home));
                    continue;
                }
                // A carrier of an enemy flag walks from beside its stand to a gate.
                if (entry.second.GetTeam() == team) continue;
                const std::vector<bool> carried =
                    FloodFrom(grid, ReachedAround(grid, reached, home, kFlagHomeLift));
                for (const Geometry::Vector3& gate : gates->GetCapturePoints(team)) {
                    if (!Reached(grid, carried, gate, kGateLift)) {
                        missing.push_back(Name(team, "way home from the flag stand", home));
                    }
                }
            }
        }
        return missing;
    }

private:
    static std::size_t Index(const SearchSpace& grid, const GridCell& c) {
        return (static_cast<std::size_t>(c.y) * static_cast<std::size_t>(grid.GetDepth()) +
                static_cast<std::size_t>(c.z)) *
                   static_cast<std::size_t>(grid.GetWidth()) +
               static_cast<std::size_t>(c.x);
    }
    // The free cell a player stands in on the ground `lift` below the point.
    static GridCell StandingCell(const SearchSpace& grid, const Geometry::Vector3& point,
                                 float lift) {
        return grid.WorldToGridCell({point.x, point.y - lift + 0.5f, point.z});
    }

    static std::vector<bool> Flood(const SearchSpace& grid,
                                   const std::vector<Geometry::Vector3>& starts, float lift) {
        std::vector<GridCell> cells;
        for (const Geometry::Vector3& start : starts)
            cells.push_back(StandingCell(grid, start, lift));
        return FloodFrom(grid, cells);
    }

    static std::vector<bool> FloodFrom(const SearchSpace& grid,
                                       const std::vector<GridCell>& starts) {
        std::vector<bool> reached(
            static_cast<std::size_t>(grid.GetWidth()) * grid.GetHeight() * grid.GetDepth(), false);
        const CellBox box{{0, 0, 0},
                          {grid.GetWidth() - 1, grid.GetHeight() - 1, grid.GetDepth() - 1}};
        std::deque<GridCell> open;
        for (const GridCell& cell : starts) {
            if (!box.Contains(cell) || reached[Index(grid, cell)]) continue;
            reached[Index(grid, cell)] = true;
            open.push_back(cell);
        }
        std::vector<GridCell> next;
        while (!open.empty()) {
            const GridCell cell = open.front();
            open.pop_front();
            grid.GetSuccessors(next, cell, box);
            for (const GridCell& c : next) {
                if (reached[Index(grid, c)]) continue;
                reached[Index(grid, c)] = true;
                open.push_back(c);
            }
        }
        return reached;
    }

    // The reached cells on the place's ground height within kReachCells of it.
    static std::vector<GridCell> ReachedAround(const SearchSpace& grid,
                                               const std::vector<bool>& reached,
                                               const Geometry::Vector3& place, float lift) {
        std::vector<GridCell> cells;
        const GridCell centre = StandingCell(grid, place, lift);
        for (int dz = -kReachCells; dz <= kReachCells; ++dz) {
            for (int dx = -kReachCells; dx <= kReachCells; ++dx) {
                const GridCell c{centre.x + dx, centre.y, centre.z + dz};
                if (grid.IsInside(c.x, c.y, c.z) && reached[Index(grid, c)]) cells.push_back(c);
            }
        }
        return cells;
    }
    static bool Reached(const SearchSpace& grid, const std::vector<bool>& reached,
                        const Geometry::Vector3& place, float lift) {
        return !ReachedAround(grid, reached, place, lift).empty();
    }

    static std::string Name(std::uint8_t team, const char* what, const Geometry::Vector3& p) {
        char text[96];
        std::snprintf(text, sizeof text, "team %u: %s at (%.1f, %.1f, %.1f)",
                      static_cast<unsigned>(team), what, static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        return text;
    }
};

}  // namespace Testing
}  // namespace AI
