// A whole level load into a running logic from one input carrying three
// files: extra keys of the level section, the spawn bitmap and the block
// palette (separated by FuzzSupport::SplitParts lines). The bitmap alone also
// goes through the bitmap reader and the pixel parser.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tests/gamelogic/HeadlessLogic.h"
#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelGridOps.h"
#include "tools/levelloader/LevelLoader.h"

namespace {

std::string WritePart(const std::string& stem, const std::string& bytes) {
    return FuzzSupport::WriteScratch(stem, reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 3);
    const std::string bitmap = WritePart("level_bmp", parts[1]);
    const std::string palette = WritePart("level_palette", parts[2]);
    // The file names come first so that the input cannot point the loader at
    // other files; everything else of the section is the input's.
    const std::string levels = WritePart(
        "levels_ini", "[level0]\nloadLevel = FuzzLevel\n[FuzzLevel]\nBmpFile = " + bitmap +
                          "\npalette = " + palette + "\n" + parts[0]);

    GameLogicView::LevelBitmapData pixels;
    if (GameLogicView::LevelBitmap::Load(bitmap, pixels)) {
        GameLogicView::LevelGrid grid;
        GameLogicView::ParseLevelPixels(pixels, grid);
    }

    GameLogicView::Testing::HeadlessLogic game;
    if (!game.StartGame()) return 0;
    GameLogicView::LevelFiles files;
    files.levelsIni = levels;
    GameLogicView::LevelLoader loader("FuzzLevel", &game.Logic(), 30.0f, 30.0f, files);
    if (loader.Load()) game.Frames(3);
    return 0;
}
