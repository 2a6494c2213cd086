#pragma once
// Loads a level through the real loader and sorts what it built by the kind
// of place: the teams' flags, capture points with their gates, spawn and
// guard points, the neutral bomb spawners and level objects, the blocks, and
// the map's block columns by whether their stone breaks.
#include <set>
#include <string>
#include <vector>

#include "tests/tools/levelloader/LevelWorldSupport.h"

namespace LevelTest {

// A box as built: centre and half-extents. A point has half-extents of 0.
struct PlacedBox {
    Geometry::Vector3 centre;
    Geometry::Vector3 half;
};

// One column of blocks of the map: its cell, height and palette list.
struct MapColumn {
    int column = 0;
    int row = 0;
    int top = 0;
    int list = 0;
};

struct BuiltPlaces {
    int mapWidth = 0;  // in cells
    int mapHeight = 0;
    std::vector<PlacedBox> flags[2];
    std::vector<PlacedBox> capturePoints[2];
    std::vector<PlacedBox> gateParts[2];
    std::vector<PlacedBox> spawnPoints[2];
    std::vector<PlacedBox> guardPoints[2];
    std::vector<PlacedBox> bombSpawners;
    std::vector<PlacedBox> objectParts;  // level objects that belong to neither team
    std::vector<MapColumn> solidColumns;
    std::vector<MapColumn> breakableColumns;
    std::vector<PlacedBox> breakableBlocks;
};

// The capture gates wear their team's colours, Angel's materials 1 and 5 and
// Demon's 2 and 6 (Config/Graphics/gfxGameAssets.ini); every other level
// object is of neutral stone. -1: the material of no team.
inline int TeamOfMaterial(int32_t material) {
    if (material == 1 || material == 5) return 0;
    if (material == 2 || material == 6) return 1;
    return -1;
}

inline PlacedBox BoxOf(const GameLogicView::Actor& actor) {
    return PlacedBox{actor.GetPosition(), actor.GetExtents()};
}

inline PlacedBox PointAt(const Geometry::Vector3& p) {
    return PlacedBox{p, Geometry::Vector3{0.0f, 0.0f, 0.0f}};
}

inline std::vector<PlacedBox> PointsAt(const std::vector<Geometry::Vector3>& points) {
    std::vector<PlacedBox> boxes;
    for (const Geometry::Vector3& p : points) boxes.push_back(PointAt(p));
    return boxes;
}

// Builds the level into logic the way a level start does and reads back what
// it made. False, with the loader's fault in *fault, when it cannot be built.
inline bool BuildAndCollect(const std::string& section, GameLogicView::VumbaGameLogic& logic,
                            const GameLogicView::LevelFiles& files, BuiltPlaces& out,
                            std::string* fault = nullptr) {
    using namespace GameLogicView;
    LevelLoader loader(section, &logic, 1000.0f, 1000.0f, files);
    if (!loader.Prepare()) {
        if (fault != nullptr) *fault = loader.GetFault();
        return false;
    }
    out = BuiltPlaces{};
    out.mapWidth = loader.GridWidth();
    out.mapHeight = loader.GridHeight();
    const std::string solid = ActorTypes::Solid().name;
    const LevelGrid& grid = loader.GetGrid();
    for (int row = 0; row < out.mapHeight; ++row) {
        for (int column = 0; column < out.mapWidth; ++column) {
            const LevelCell& cell = grid[row][column];
            if (cell.top <= 0) continue;
            const MapColumn entry{column, row, cell.top, cell.paletteIndex};
            if (loader.BlockTypeOfList(cell.paletteIndex) == solid) {
                out.solidColumns.push_back(entry);
            } else {
                out.breakableColumns.push_back(entry);
            }
        }
    }

    if (loader.GetSettings().spawnAllBlocks) {
        loader.SpawnAllLayers();
    } else {
        loader.SpawnCells();
    }
    std::set<uint16_t> blocks;
    for (const auto& [id, actor] : logic.GetActors()) {
        blocks.insert(id);
        if (actor->IsOfType(ActorTypes::MasslessBox()) || actor->IsOfType(ActorTypes::Box())) {
            out.breakableBlocks.push_back(BoxOf(*actor));
        }
    }

    loader.SpawnFromBitmap();
    for (const auto& [id, actor] : logic.GetActors()) {
        if (blocks.count(id) != 0) continue;
        if (actor->IsOfType(ActorTypes::Flag())) {
            out.flags[actor->GetTeam() == 0 ? 0 : 1].push_back(BoxOf(*actor));
            continue;
        }
        const int team = TeamOfMaterial(actor->tags.materialTag);
        (team < 0 ? out.objectParts : out.gateParts[team]).push_back(BoxOf(*actor));
    }
    for (uint8_t team : {0, 1}) {
        if (CapMan* caps = logic.GetCapMan()) {
            out.capturePoints[team] = PointsAt(caps->GetCapturePoints(team));
        }
        out.spawnPoints[team] = PointsAt(SpawnPointsOf(logic, team));
        out.guardPoints[team] = PointsAt(logic.GetGuardPoints(team));
    }
    if (BombSpawnManager* bombs = logic.GetBombSpawnManager()) {
        for (const auto& spawner : bombs->GetSpawners()) {
            out.bombSpawners.push_back(PointAt(spawner->position));
        }
    }
    return true;
}

}  // namespace LevelTest
