// Block spawning from the cell grid.
#include <memory>

#include "app/core/GlobalGameState.h"
#include "gamelogic/Actor.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tools/levelloader/ActorTypeNames.h"
#include "tools/levelloader/LevelGridOps.h"
#include "tools/levelloader/LevelLoader.h"

namespace GameLogicView {

namespace {

// Every block actor, whether made by SpawnCell or by SpawnCells, gets this state tag.
constexpr uint32_t kBlockStateTag = 0;
// This is the upper bound handed to SetRange before each material draw. ChooseMaterial then takes
// the draw modulo the size of the material list.
constexpr long kMaterialDrawMax = 7;

// One source for the whole run, never reseeded: the same seed lays a level's
// blocks out the same way every time, but their materials vary.
Utility::Implementation::IRandImpl<long>& BlockMaterialSource() {
    // A function-local static, so it is created on the first call and shared by every loader
    // afterwards. levelRandom is not involved, which is why RandomSeed has no effect on materials.
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> source =
        Utility::CreateRandLong(300);
    return *source;
}

// Texture tags of the single-block layout, by palette index modulo 6. The
// game's assets have one block texture (tag 0), so every entry names it.
constexpr int32_t kCellTextures[6] = {0, 0, 0, 0, 0, 0};

// A name that FindActorType does not know falls back to MasslessBox, so a list with a bad
// ActorType still gets blocks.
const ActorType& BlockActorType(const std::string& name) {
    const ActorType* type = FindActorType(name);
    return type != nullptr ? *type : ActorTypes::MasslessBox();
}

}  // namespace

// The size is drawn from the level's own source, so block layout follows RandomSeed.
int LevelLoader::RandomSize(int limit, int cap, float weight) {
    return RandomBlockSize(*levelRandom, limit, cap, weight);
}

// w and d are passed on by reference, so the caller spawns whatever footprint FitBlockIntoGrid
// leaves in them.
void LevelLoader::PlaceBlock(int& w, int& d, int x, int b, int h, int y) {
    FitBlockIntoGrid(grid, w, d, x, b, h, y);
}

void LevelLoader::SpawnAllLayers() {
    // Both passes run before the layer loop, so cells without material are already marked full
    // when the first block is fitted.
    DisableCellsWithoutMaterial();
    AssignBlockKinds();
    for (int layer = 0; layer <= highestTop; ++layer) {
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                const LevelCell& cell = grid[y][x];
                // A cell takes part in a layer only while filled < layer <= top.
                if (!(cell.filled < layer && layer <= cell.top)) continue;
                // Height is bounded by the room left in the column. For example, top 5 and filled
                // 2 allow at most 3, further capped by capZ.
                const int h = RandomSize(cell.top - cell.filled, settings.capZ, settings.zWeight);
                int w = RandomSize(settings.capWidth, settings.capWidth, settings.wWeight);
                int d = RandomSize(settings.capHeight, settings.capHeight, settings.hWeight);
                PlaceBlock(w, d, x, layer - 1, h, y);
                SpawnCell(y, x, layer, w, d, h);
            }
        }
    }
}

void LevelLoader::SpawnCell(int y, int x, int layer, int w, int d, int h) {
    const LevelCell& cell = grid[y][x];
    if (owner == nullptr || !HasMaterials(cell.paletteIndex)) return;

    ActorCreateParams request;
    // The block is centred on its footprint, and the grid is centred on the origin by integer
    // division. With width 64, x 10 and w 2 the X coordinate is 10 + 1 - 32 = -21. With layer 1
    // and h 2 the Y centre is 1, so the block spans 0 to 2.
    request.position =
        Geometry::Vector3{static_cast<float>(x) + w / 2.0f - static_cast<float>(bitmap.width / 2),
                          static_cast<float>(layer) + h / 2.0f - 1.0f,
                          static_cast<float>(y) + d / 2.0f - static_cast<float>(bitmap.height / 2)};
    request.scale =
        Geometry::Vector3{static_cast<float>(w), static_cast<float>(h), static_cast<float>(d)};
    // Palette index 1 gives team 0; every other index gives team 1.
    const uint8_t team = cell.paletteIndex == 1 ? 0 : 1;
    request.params =
        ActorParams(team, kBlockStateTag, BlockActorType(BlockTypeOfList(cell.paletteIndex)));
    // This runs only after the HasMaterials check above, which ChooseMaterial needs because it
    // divides by the list size.
    request.requestedTags.materialTag = ChooseMaterial(cell.paletteIndex);

    ActorPtr created;
    owner->CreateActor(request, created);
}

int32_t LevelLoader::ChooseMaterial(int32_t paletteIndex) {
    const std::vector<int32_t>& materials = palette[paletteIndex];
    Utility::Implementation::IRandImpl<long>& source = BlockMaterialSource();
    source.SetRange(0, kMaterialDrawMax);
    const long draw = source.Next();
    // For example, a draw of 5 on a list of 3 materials gives 5 % 3 = 2, the third entry.
    return materials[static_cast<std::size_t>(draw) % materials.size()];
}

void LevelLoader::SpawnCells() {
    if (owner == nullptr) return;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const LevelCell& cell = grid[y][x];
            // One unit actor is made per cell with a positive top. It is placed at the cell corner
            // plus 0.5, without the grid centring or material check used by SpawnCell.
            if (cell.top <= 0) continue;
            ActorCreateParams request;
            request.position =
                Geometry::Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(cell.top) + 0.5f,
                                  static_cast<float>(y) + 0.5f};
            request.params = ActorParams(kNeutralTeam, kBlockStateTag,
                                         BlockActorType(BlockTypeOfList(cell.paletteIndex)));
            request.requestedTags.textureTag = kCellTextures[cell.paletteIndex % 6];
            ActorPtr created;
            owner->CreateActor(request, created);
        }
    }
}

}  // namespace GameLogicView
