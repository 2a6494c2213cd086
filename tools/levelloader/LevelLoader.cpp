/*
 * Loads one level named by a section of the levels INI file: the constructor reads its settings,
 * makes a random source seeded from them and an objects reader. Load runs Prepare, which reads the
 * spawn bitmap and block palette and turns pixels into cells, then Build, which spawns blocks and
 * the bitmap's contents; Build does nothing unless Prepare succeeded. Palette lists may name their
 * own actor type: BlockTypeOfList resolves each list to that type or the level's SpawnType, and
 * AssignBlockKinds turns this into per-cell block kinds, which FitBlockIntoGrid compares before
 * joining cells.
 */
#include "tools/levelloader/LevelLoader.h"

#include <set>

#include "INI/IniFile.h"
#include "tools/levelloader/ActorTypeNames.h"
#include "tools/levelloader/BlockPalette.h"
#include "tools/levelloader/LevelGridOps.h"
#include "tools/levelloader/ObjectsFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

// levelRandom reads settings.randomSeed, so settings must be declared before levelRandom, since
// members are initialized in declaration order.
LevelLoader::LevelLoader(const std::string& levelSectionName, VumbaGameLogic* owner,
                         float groundHalfX, float groundHalfZ, const LevelFiles& files)
    : levelSectionName(levelSectionName),
      settings(LevelSettings::Read(Utility::IniFile(files.levelsIni), levelSectionName)),
      levelRandom(Utility::CreateRandFloat(settings.randomSeed)),
      objects(std::make_unique<ObjectsFile>(owner, files.objectsFolder)),
      owner(owner),
      groundHalfX(groundHalfX),
      groundHalfZ(groundHalfZ) {}

LevelLoader::~LevelLoader() = default;

bool LevelLoader::Load() {
    if (!Prepare()) return false;
    Build();
    return true;
}

// fault is cleared so no message of an earlier call remains; the bitmap is read before the
// palette, and a bitmap failure skips the palette.
bool LevelLoader::Prepare() {
    fault.clear();
    if (!LevelBitmap::Load(*this, &fault)) {
        fault = "level bitmap " + fault;
    } else if (!LoadPalette(settings.palette)) {
        fault = "level palette " + settings.palette + ": could not be read";
    }
    if (!fault.empty()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "LevelLoader::Load: level \"%s\" was not loaded: %s; nothing of "
                                "it was built",
                                levelSectionName.c_str(), fault.c_str());
        return false;
    }
    // Cells are made only after both files are read, and prepared, which Build checks, is set only
    // here.
    ParsePixels();
    prepared = true;
    // Half the cell counts are compared with the ground's half-sizes: 100 cells wide against a
    // half-size of 40 gives 50 > 40 and a warning, but loading goes on.
    if (bitmap.width / 2.0f > groundHalfX || bitmap.height / 2.0f > groundHalfZ) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "LevelLoader::Load: level \"%s\": the %d x %d cells reach past "
                                "the ground (half-size %g x %g)",
                                levelSectionName.c_str(), static_cast<int>(bitmap.width),
                                static_cast<int>(bitmap.height), static_cast<double>(groundHalfX),
                                static_cast<double>(groundHalfZ));
    }
    return true;
}

void LevelLoader::Build() {
    if (!prepared) return;
    // spawnAllBlocks chooses between filling every layer and per-cell spawning; SpawnFromBitmap
    // runs after either.
    if (settings.spawnAllBlocks) {
        SpawnAllLayers();
    } else {
        SpawnCells();
    }
    SpawnFromBitmap();
}

bool LevelLoader::LoadPalette(const std::string& path) {
    if (!ReadBlockPalette(path, palette, &paletteTypes)) return false;
    for (std::size_t list = 0; list < paletteTypes.size(); ++list) {
        std::string& type = paletteTypes[list];
        // An unknown type name is logged and cleared, so BlockTypeOfList falls back to SpawnType
        // for that list.
        if (type.empty() || FindActorType(type) != nullptr) continue;
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "LevelLoader::LoadPalette: %s: list %d names the unknown actor "
                                "type \"%s\"; its blocks take the level's SpawnType",
                                path.c_str(), static_cast<int>(list), type.c_str());
        type.clear();
    }
    return true;
}

// Negative or out-of-range indices, and lists without an ActorType, give the level's SpawnType;
// the returned reference points into paletteTypes or settings.
const std::string& LevelLoader::BlockTypeOfList(int32_t paletteIndex) const {
    if (paletteIndex >= 0 && static_cast<std::size_t>(paletteIndex) < paletteTypes.size() &&
        !paletteTypes[paletteIndex].empty()) {
        return paletteTypes[paletteIndex];
    }
    return settings.spawnType;
}

void LevelLoader::AssignBlockKinds() {
    for (std::vector<LevelCell>& row : grid) {
        for (LevelCell& cell : row) {
            // Types are compared by name, so a list naming the same type as SpawnType gets kind 0
            // and may share blocks with default cells.
            const bool ownType = BlockTypeOfList(cell.paletteIndex) != settings.spawnType;
            // Adding 1 keeps kind 0 for default cells: palette index 0 with its own type becomes
            // kind 1.
            cell.blockKind = ownType ? cell.paletteIndex + 1 : 0;
        }
    }
}

void LevelLoader::ResizeGrid() {
    ResizeLevelGrid(grid, bitmap.width, bitmap.height);
}

void LevelLoader::ParsePixels() {
    highestTop = ParseLevelPixels(bitmap, grid);
}

bool LevelLoader::HasMaterials(int32_t paletteIndex) const {
    return paletteIndex >= 0 && static_cast<std::size_t>(paletteIndex) < palette.size() &&
           !palette[paletteIndex].empty();
}

// A cell with layers but no material list is marked filled up to its top, so no block fits into
// it: top 4 with an empty list gets filled 4.
void LevelLoader::DisableCellsWithoutMaterial() {
    std::set<int32_t> reported;
    for (std::vector<LevelCell>& row : grid) {
        for (LevelCell& cell : row) {
            if (cell.top <= 0 || HasMaterials(cell.paletteIndex)) continue;
            cell.filled = cell.top;
            // The set makes each missing palette index be logged once, however many cells use it.
            if (reported.insert(cell.paletteIndex).second) {
                Utility::GfxLog().Write(Utility::LOG_ERROR,
                                        "LevelLoader::SpawnAllLayers: %s has no materials for "
                                        "palette index %d; its cells get no blocks",
                                        settings.palette.c_str(),
                                        static_cast<int>(cell.paletteIndex));
            }
        }
    }
}

}  // namespace GameLogicView
