#pragma once
// Builds one level into the logic: reads the level's section of
// Levels/levels.ini, its spawn bitmap and block palette, spawns the blocks of
// the cell grid and hands the special cells to the parts of the logic that
// own them. One loader lives for one level start.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelCell.h"
#include "tools/levelloader/LevelSettings.h"
#include "util/Rand.h"

namespace GameLogicView {

class ObjectsFile;
class VumbaGameLogic;

// Where a loader finds its files; the game uses the defaults.
struct LevelFiles {
    std::string levelsIni = "Levels/levels.ini";
    std::string objectsFolder = "Objects/";  // with its trailing '/'
};

class LevelLoader {
public:
    // Reads the level section's keys, creates the level random source from
    // RandomSeed and the objects file. owner may be null: the files are then
    // read but nothing is spawned.
    LevelLoader(const std::string& levelSectionName, VumbaGameLogic* owner, float groundHalfX,
                float groundHalfZ, const LevelFiles& files = LevelFiles());
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Reads the bitmap and the palette, then spawns the blocks and the special
    // cells. Everything that can fail is read before the first actor is made:
    // on false nothing of the level was spawned, and the reason is logged.
    bool Load();
    // The two halves of Load: Prepare reads and checks the files (false and
    // logged when the level cannot be built); Build spawns what they describe.
    bool Prepare();
    void Build();
    // Why the last Prepare failed, naming the file; empty after a success.
    const std::string& GetFault() const { return fault; }

    // Fills the block palette from an INI file with one section per palette
    // index ("0", "1", ...) whose keys "0", "1", ... are material tags, and
    // whose key ActorType may give the list's blocks a type of their own. False
    // (and logged) when the file cannot be read.
    bool LoadPalette(const std::string& path);
    void ResizeGrid();
    void ParsePixels();

    // Block spawning from the cell grid.
    void SpawnAllLayers();
    void SpawnCells();
    int RandomSize(int limit, int cap, float weight);
    void PlaceBlock(int& w, int& d, int x, int b, int h, int y);
    void SpawnCell(int y, int x, int layer, int w, int d, int h);

    // Special cells: objects, capture and spawn points, flags, bomb spawners
    // and guard points.
    void SpawnFromBitmap();

    const std::string& GetBmpFile() const { return settings.bmpFile; }
    const std::string& GetPaletteFile() const { return settings.palette; }
    const LevelSettings& GetSettings() const { return settings; }
    LevelBitmapData& GetBitmap() { return bitmap; }
    const LevelBitmapData& GetBitmap() const { return bitmap; }
    LevelGrid& GetGrid() { return grid; }
    const LevelGrid& GetGrid() const { return grid; }
    const BlockPalette& GetPalette() const { return palette; }
    // The actor type name of the blocks of a palette list: the list's own
    // ActorType, else the level's SpawnType.
    const std::string& BlockTypeOfList(int32_t paletteIndex) const;
    int32_t GetHighestTop() const { return highestTop; }
    int32_t GridWidth() const { return bitmap.width; }
    int32_t GridHeight() const { return bitmap.height; }

private:
    // Cells with blocks whose palette index has no material list, or an empty
    // one, are marked full so that no block starts in them or reaches into
    // them; each such index is logged once.
    void DisableCellsWithoutMaterial();
    bool HasMaterials(int32_t paletteIndex) const;
    // Gives each cell the block kind of its palette list (see LevelCell).
    void AssignBlockKinds();
    int32_t ChooseMaterial(int32_t paletteIndex);

    std::string levelSectionName;
    LevelSettings settings;
    std::shared_ptr<Utility::Implementation::IRandImpl<float>> levelRandom;
    LevelBitmapData bitmap;
    int32_t highestTop = 0;
    std::unique_ptr<ObjectsFile> objects;
    LevelGrid grid;
    VumbaGameLogic* owner;
    float groundHalfX;
    float groundHalfZ;
    BlockPalette palette;
    std::vector<std::string> paletteTypes;  // per list; empty: the level's SpawnType
    bool prepared = false;
    std::string fault;
};

}  // namespace GameLogicView
