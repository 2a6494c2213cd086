/*
 * Writes small bitmaps with chosen header fields into a temporary folder, loads them with
 * LevelBitmap::Load and, where they load, parses them into a LevelGrid with ParseLevelPixels. A
 * Pixel's three bytes land in a cell's top, palette index and special code, as the grid test
 * shows. Malformed files must fail with a log line naming the reason and leave the output data
 * marked unloaded with no pixels.
 */
#include <gtest/gtest.h>

#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelGridOps.h"

namespace {

using GameLogicView::LevelBitmap;
using GameLogicView::LevelBitmapData;
using GameLogicView::LevelGrid;
using LevelTest::BmpLayout;
using LevelTest::Pixel;

class LevelBitmapTest : public ::testing::Test {
protected:
    // Encodes the layout and writes it under the test's temporary folder, returning the full path;
    // a second call with the same name overwrites the file.
    std::string Write(const BmpLayout& layout, const std::string& name = "level.bmp") {
        const std::string path = folder.File(name);
        LevelTest::WriteBinaryFile(path, LevelTest::EncodeBmp(layout));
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
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 9 bytes, padded to 12;
    // 4 pixels give exactly 12; 1 pixel gives 3, padded to 4; 5 pixels of 32 bits give 20 with no
    // padding.
    for (const Case& c :
         {Case{3, 2, 24, 12}, Case{4, 1, 24, 12}, Case{1, 1, 24, 4}, Case{5, 3, 32, 20}}) {
        BmpLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.bitsPerPixel = c.bits;
        LevelBitmapData data;
        ASSERT_TRUE(LevelBitmap::Load(Write(layout), data)) << c.width << "x" << c.height;
        EXPECT_EQ(data.stride, c.stride);
        // The pixel buffer holds exactly stride times height bytes, padding included.
        EXPECT_EQ(data.pixels.size(), c.stride * c.height);
        EXPECT_EQ(data.bytesPerPixel, c.bits / 8u);
        // The kept header copy says top-down.
        const int32_t storedHeight = static_cast<int32_t>(
            data.infoHeader[8] | data.infoHeader[9] << 8 | data.infoHeader[10] << 16 |
            static_cast<uint32_t>(data.infoHeader[11]) << 24);
        // Bytes 8 to 11 of the info header are its height field, read little-endian; the file's
        // height is positive, so -2 for a 2-row image shows the copy carries the flipped sign.
        EXPECT_EQ(storedHeight, -c.height);
    }
}

TEST_F(LevelBitmapTest, CellsFollowTheImageFromTheTopLeft) {
    for (uint16_t bits : {24, 32}) {
        BmpLayout layout;
        layout.width = 3;
        layout.height = 2;
        layout.bitsPerPixel = bits;
        layout.pixel = [](int x, int y) {
            // Cell (0,0) gets top 4, palette 1 and code 0, and cell (2,1) a zero top with code
            // 255. Every other cell gets a top of 10 * y + x, so row 1 rises to 10 and 11.
            if (x == 0 && y == 0) return Pixel{4, 1, 0};
            if (x == 2 && y == 1) return Pixel{0, 0, 255};
            return Pixel{static_cast<uint8_t>(10 * y + x), 2, 7};
        };
        LevelBitmapData data;
        ASSERT_TRUE(LevelBitmap::Load(Write(layout), data));
        LevelGrid grid;
        // The return value is the greatest top: 11 at cell (1,1), above the 4 of the corner cell.
        const int32_t highest = GameLogicView::ParseLevelPixels(data, grid);
        // Grid rows follow the image's y from the top and columns its x, at either bit depth.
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
        // Parsing leaves the filled count at 0.
        EXPECT_EQ(grid[0][1].filled, 0);
        EXPECT_EQ(highest, 11);
    }
}

TEST_F(LevelBitmapTest, PixelsAreReadFromTheDataOffsetBehindALongerHeader) {
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.infoSize = 124;  // a version-5 header
    // The pixel data starts 6 bytes after the 14-byte file header and the 124-byte info header, so
    // the stored offset, not the header sizes, must decide where reading begins.
    layout.pixelOffset = 14 + 124 + 6;
    layout.pixel = [](int x, int y) { return Pixel{static_cast<uint8_t>(1 + x + 2 * y), 0, 0}; };
    LevelBitmapData data;
    ASSERT_TRUE(LevelBitmap::Load(Write(layout), data));
    LevelGrid grid;
    GameLogicView::ParseLevelPixels(data, grid);
    // Tops 1 + x + 2y give 1 and 2 in row 0 and 3 and 4 in row 1, in the image's top-down order.
    EXPECT_EQ(grid[0][0].top, 1);
    EXPECT_EQ(grid[0][1].top, 2);
    EXPECT_EQ(grid[1][0].top, 3);
    EXPECT_EQ(grid[1][1].top, 4);
}

TEST_F(LevelBitmapTest, AllBlackBitmapHasNoHeight) {
    BmpLayout layout;
    layout.width = 4;
    layout.height = 4;
    LevelBitmapData data;
    ASSERT_TRUE(LevelBitmap::Load(Write(layout), data));
    LevelGrid grid;
    // With every byte 0, the highest top is 0.
    EXPECT_EQ(GameLogicView::ParseLevelPixels(data, grid), 0);
}

TEST_F(LevelBitmapTest, MalformedBitmapsAreRefusedWithALogLine) {
    struct Case {
        const char* name;
        std::function<void(BmpLayout&)> change;
        const char* reason;
        std::function<void(std::vector<uint8_t>&)> patch = nullptr;
    };
    const std::vector<Case> cases = {
        {"wrong signature", [](BmpLayout& s) { s.signature[0] = 'P'; }, "not a BMP file"},
        {"short header", [](BmpLayout& s) { s.truncateTo = 30; }, "shorter than its headers"},
        {"header size small", [](BmpLayout& s) { s.infoSize = 12; }, "header size is wrong"},
        {"header size huge", [](BmpLayout& s) { s.infoSize = 0x7FFFFFF0; }, "header size is wrong"},
        {"zero width", [](BmpLayout& s) { s.width = 0; }, "width is not 1 to 4096"},
        {"negative width", [](BmpLayout& s) { s.width = -5; }, "width is not 1 to 4096"},
        {"wide", [](BmpLayout& s) { s.width = 4097; }, "width is not 1 to 4096"},
        {"zero height", [](BmpLayout& s) { s.height = 0; }, "height is not 1 to 4096"},
        {"top-down", [](BmpLayout& s) { s.height = -2; }, "height is not 1 to 4096"},
        {"tall", [](BmpLayout& s) { s.height = 5000; }, "height is not 1 to 4096"},
        {"8 bits", [](BmpLayout& s) { s.bitsPerPixel = 8; }, "bit depth is not 24 or 32"},
        {"16 bits", [](BmpLayout& s) { s.bitsPerPixel = 16; }, "bit depth is not 24 or 32"},
        {"run-length", [](BmpLayout& s) { s.compression = 1; }, "compressed"},
        {"bit fields", [](BmpLayout& s) { s.compression = 3; }, "compressed"},
        {"offset in header", [](BmpLayout&) {}, "points into the headers",
         [](std::vector<uint8_t>& bytes) { LevelTest::PutU32(bytes, 10, 20); }},
        {"offset past end", [](BmpLayout&) {}, "do not fit",
         [](std::vector<uint8_t>& bytes) { LevelTest::PutU32(bytes, 10, 0xFFFFFFF0u); }},
        {"rows cut off", [](BmpLayout& s) { s.truncateTo = 54 + 12 * 3; }, "do not fit"},
        // A header that claims 4096 x 4096 x 32 bits (64 MiB) in a file of a few bytes.
        {"large claim", [](BmpLayout& s) { s.bitsPerPixel = 32; }, "do not fit",
         [](std::vector<uint8_t>& bytes) {
             // Bytes 18 and 22 are the width and height fields of the info header, which starts
             // after the 14-byte file header.
             LevelTest::PutU32(bytes, 18, 4096);
             LevelTest::PutU32(bytes, 22, 4096);
         }},
    };
    // Each case starts from a valid 3 by 4, 24-bit layout, then changes one field or patches the
    // encoded bytes for values the layout cannot express.
    for (const Case& c : cases) {
        BmpLayout layout;
        layout.width = 3;
        layout.height = 4;
        c.change(layout);
        std::vector<uint8_t> bytes = LevelTest::EncodeBmp(layout);
        // The offset patches write the file header's data offset at byte 10: 20 points into the
        // headers, 0xFFFFFFF0 far past the end. The rows cut off case keeps only three of the four
        // 12-byte rows after the 54 header bytes.
        if (c.patch) c.patch(bytes);
        const std::string path = folder.File("broken.bmp");
        LevelTest::WriteBinaryFile(path, bytes);
        const LevelTest::LogWatch log;
        LevelBitmapData data;
        // Set beforehand so that the check below shows a failed Load clears the flag.
        data.loaded = true;
        EXPECT_FALSE(LevelBitmap::Load(path, data)) << c.name;
        EXPECT_FALSE(data.loaded) << c.name;
        EXPECT_TRUE(data.pixels.empty()) << c.name;
        EXPECT_TRUE(log.Saw("LevelBitmap::Load:")) << c.name;
        // Each refusal must log both the function prefix and its own reason; the new log text is
        // printed when the reason is missing.
        EXPECT_TRUE(log.Saw(c.reason)) << c.name << ": " << log.NewText();
    }
}

TEST_F(LevelBitmapTest, MissingEmptyAndFolderPathsAreRefused) {
    // An absent file, an empty path and the folder itself must all fail with a log line.
    for (const std::string& path :
         {folder.File("absent.bmp"), std::string(), folder.Path().string()}) {
        const LevelTest::LogWatch log;
        LevelBitmapData data;
        EXPECT_FALSE(LevelBitmap::Load(path, data)) << path;
        EXPECT_TRUE(log.Saw("LevelBitmap::Load:")) << path;
    }
}

}  // namespace
