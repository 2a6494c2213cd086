#include <gtest/gtest.h>

#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelGridOps.h"

namespace {

using GameLogicView::LevelBitmap;
using GameLogicView::LevelBitmapData;
using GameLogicView::LevelGrid;
using LevelTest::BmpSpec;
using LevelTest::Pixel;

class LevelBitmapTest : public ::testing::Test {
protected:
    std::string Write(const BmpSpec& spec, const std::string& name = "level.bmp") {
        const std::string path = folder.File(name);
        LevelTest::WriteBinaryFile(path, LevelTest::EncodeBmp(spec));
        return path;
    }

    TestSupport::ScopedTempDir folder;
};

TEST_F(LevelBitmapTest, RowStrideIsPaddedToFourBytes) {
    struct Case {
        int width, height;
        uint16_t bits;
        uint32_t stride;
    };
    for (const Case& c :
         {Case{3, 2, 24, 12}, Case{4, 1, 24, 12}, Case{1, 1, 24, 4}, Case{5, 3, 32, 20}}) {
        BmpSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bitsPerPixel = c.bits;
        LevelBitmapData data;
        ASSERT_TRUE(LevelBitmap::Load(Write(spec), data)) << c.width << "x" << c.height;
        EXPECT_EQ(data.stride, c.stride);
        EXPECT_EQ(data.pixels.size(), c.stride * c.height);
        EXPECT_EQ(data.bytesPerPixel, c.bits / 8u);
        // The kept header copy says top-down.
        const int32_t storedHeight = static_cast<int32_t>(
            data.infoHeader[8] | data.infoHeader[9] << 8 | data.infoHeader[10] << 16 |
            static_cast<uint32_t>(data.infoHeader[11]) << 24);
        EXPECT_EQ(storedHeight, -c.height);
    }
}

TEST_F(LevelBitmapTest, CellsFollowTheImageFromTheTopLeft) {
    for (uint16_t bits : {24, 32}) {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 2;
        spec.bitsPerPixel = bits;
        spec.pixel = [](int x, int y) {
            if (x == 0 && y == 0) return Pixel{4, 1, 0};
            if (x == 2 && y == 1) return Pixel{0, 0, 255};
            return Pixel{static_cast<uint8_t>(10 * y + x), 2, 7};
        };
        LevelBitmapData data;
        ASSERT_TRUE(LevelBitmap::Load(Write(spec), data));
        LevelGrid grid;
        const int32_t highest = GameLogicView::ParseLevelPixels(data, grid);
        ASSERT_EQ(grid.size(), 2u);
        ASSERT_EQ(grid[0].size(), 3u);
        EXPECT_EQ(grid[0][0].top, 4);
        EXPECT_EQ(grid[0][0].paletteIndex, 1);
        EXPECT_EQ(grid[0][0].specialCode, 0);
        EXPECT_EQ(grid[1][2].top, 0);
        EXPECT_EQ(grid[1][2].specialCode, 255);
        EXPECT_EQ(grid[1][0].top, 10);
        EXPECT_EQ(grid[0][2].top, 2);
        EXPECT_EQ(grid[0][1].paletteIndex, 2);
        EXPECT_EQ(grid[0][1].filled, 0);
        EXPECT_EQ(highest, 11);
    }
}

TEST_F(LevelBitmapTest, PixelsAreReadFromTheDataOffsetBehindALongerHeader) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.infoSize = 124;  // a version-5 header
    spec.pixelOffset = 14 + 124 + 6;
    spec.pixel = [](int x, int y) { return Pixel{static_cast<uint8_t>(1 + x + 2 * y), 0, 0}; };
    LevelBitmapData data;
    ASSERT_TRUE(LevelBitmap::Load(Write(spec), data));
    LevelGrid grid;
    GameLogicView::ParseLevelPixels(data, grid);
    EXPECT_EQ(grid[0][0].top, 1);
    EXPECT_EQ(grid[0][1].top, 2);
    EXPECT_EQ(grid[1][0].top, 3);
    EXPECT_EQ(grid[1][1].top, 4);
}

TEST_F(LevelBitmapTest, AllBlackBitmapHasNoHeight) {
    BmpSpec spec;
    spec.width = 4;
    spec.height = 4;
    LevelBitmapData data;
    ASSERT_TRUE(LevelBitmap::Load(Write(spec), data));
    LevelGrid grid;
    EXPECT_EQ(GameLogicView::ParseLevelPixels(data, grid), 0);
}

TEST_F(LevelBitmapTest, MalformedBitmapsAreRefusedWithALogLine) {
    struct Case {
        const char* name;
        std::function<void(BmpSpec&)> change;
        const char* reason;
        std::function<void(std::vector<uint8_t>&)> patch = nullptr;
    };
    const std::vector<Case> cases = {
        {"wrong signature", [](BmpSpec& s) { s.signature[0] = 'P'; }, "not a BMP file"},
        {"short header", [](BmpSpec& s) { s.truncateTo = 30; }, "shorter than its headers"},
        {"header size small", [](BmpSpec& s) { s.infoSize = 12; }, "header size is wrong"},
        {"header size huge", [](BmpSpec& s) { s.infoSize = 0x7FFFFFF0; }, "header size is wrong"},
        {"zero width", [](BmpSpec& s) { s.width = 0; }, "width is not 1 to 4096"},
        {"negative width", [](BmpSpec& s) { s.width = -5; }, "width is not 1 to 4096"},
        {"wide", [](BmpSpec& s) { s.width = 4097; }, "width is not 1 to 4096"},
        {"zero height", [](BmpSpec& s) { s.height = 0; }, "height is not 1 to 4096"},
        {"top-down", [](BmpSpec& s) { s.height = -2; }, "height is not 1 to 4096"},
        {"tall", [](BmpSpec& s) { s.height = 5000; }, "height is not 1 to 4096"},
        {"8 bits", [](BmpSpec& s) { s.bitsPerPixel = 8; }, "bit depth is not 24 or 32"},
        {"16 bits", [](BmpSpec& s) { s.bitsPerPixel = 16; }, "bit depth is not 24 or 32"},
        {"run-length", [](BmpSpec& s) { s.compression = 1; }, "compressed"},
        {"bit fields", [](BmpSpec& s) { s.compression = 3; }, "compressed"},
        {"offset in header", [](BmpSpec&) {}, "points into the headers",
         [](std::vector<uint8_t>& bytes) { LevelTest::PutU32(bytes, 10, 20); }},
        {"offset past end", [](BmpSpec&) {}, "do not fit",
         [](std::vector<uint8_t>& bytes) { LevelTest::PutU32(bytes, 10, 0xFFFFFFF0u); }},
        {"rows cut off", [](BmpSpec& s) { s.truncateTo = 54 + 12 * 3; }, "do not fit"},
        // A header that claims 4096 x 4096 x 32 bits (64 MiB) in a file of a few bytes.
        {"large claim", [](BmpSpec& s) { s.bitsPerPixel = 32; }, "do not fit",
         [](std::vector<uint8_t>& bytes) {
             LevelTest::PutU32(bytes, 18, 4096);
             LevelTest::PutU32(bytes, 22, 4096);
         }},
    };
    for (const Case& c : cases) {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 4;
        c.change(spec);
        std::vector<uint8_t> bytes = LevelTest::EncodeBmp(spec);
        if (c.patch) c.patch(bytes);
        const std::string path = folder.File("broken.bmp");
        LevelTest::WriteBinaryFile(path, bytes);
        const LevelTest::LogWatch log;
        LevelBitmapData data;
        data.loaded = true;
        EXPECT_FALSE(LevelBitmap::Load(path, data)) << c.name;
        EXPECT_FALSE(data.loaded) << c.name;
        EXPECT_TRUE(data.pixels.empty()) << c.name;
        EXPECT_TRUE(log.Saw("LevelBitmap::Load:")) << c.name;
        EXPECT_TRUE(log.Saw(c.reason)) << c.name << ": " << log.NewText();
    }
}

TEST_F(LevelBitmapTest, MissingEmptyAndFolderPathsAreRefused) {
    for (const std::string& path :
         {folder.File("absent.bmp"), std::string(), folder.Path().string()}) {
        const LevelTest::LogWatch log;
        LevelBitmapData data;
        EXPECT_FALSE(LevelBitmap::Load(path, data)) << path;
        EXPECT_TRUE(log.Saw("LevelBitmap::Load:")) << path;
    }
}

}  // namespace
