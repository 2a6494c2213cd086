/*
 * These tests fix how ReadBlockPalette turns an ini file into material lists: one list per section
 * header, list i taken from the section named i, and each list's keys read as a run from 0 up to
 * the section's key count. Gaps and values that are not numbers are dropped and logged. Actor
 * types come back in a separate vector, one entry per list.
 */
#include <gtest/gtest.h>

#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/BlockPalette.h"

namespace {

using GameLogicView::BlockPalette;
using GameLogicView::ReadBlockPalette;

TEST(BlockPalette, ListsFollowTheSectionCountAndNumericNames) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("palette.ini");
    // Three headers: lists 0, 1 and 2; section "5" is never read and list 2 stays empty.
    TestSupport::WriteTextFile(path, "[0]\n0 = 3\n[1]\n0 = 12\n1 = 14\n# a remark\n[5]\n0 = 99\n");
    BlockPalette palette;
    ASSERT_TRUE(ReadBlockPalette(path, palette));
    ASSERT_EQ(palette.size(), 3u);
    EXPECT_EQ(palette[0], std::vector<int32_t>({3}));
    EXPECT_EQ(palette[1], std::vector<int32_t>({12, 14}));
    EXPECT_TRUE(palette[2].empty());
}

TEST(BlockPalette, KeysOutsideTheRunAndBadValuesAreLeftOutWithALogLine) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("palette.ini");
    // Key "3" lies past the run of three keys 0 to 2, so 7 is never read; "seven" is not a number,
    // so list 1 keeps only 8.
    TestSupport::WriteTextFile(path, "[0]\n0 = 4\n2 = 6\n3 = 7\n[1]\n0 = seven\n1 = 8\n");
    const LevelTest::LogWatch log;
    BlockPalette palette;
    ASSERT_TRUE(ReadBlockPalette(path, palette));
    // Section "0" has three keys: "0" and "2" are read, "1" is missing.
    EXPECT_EQ(palette[0], std::vector<int32_t>({4, 6}));
    EXPECT_EQ(palette[1], std::vector<int32_t>({8}));
    EXPECT_TRUE(log.Saw("LevelLoader::LoadPalette:"));
    EXPECT_TRUE(log.Saw("list 0 has no material at key 1"));
    EXPECT_TRUE(log.Saw("list 1 has no material at key 0"));
}

TEST(BlockPalette, AListMayNameItsActorTypeBesideItsMaterials) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("palette.ini");
    // ActorType is not counted as a material key, so section 1's run is keys 0 and 1; section 0
    // names no type and gets "".
    TestSupport::WriteTextFile(path, "[0]\n0 = 4\n[1]\nActorType = solid\n0 = 5\n1 = 1\n");
    const LevelTest::LogWatch log;
    BlockPalette palette;
    std::vector<std::string> types;
    ASSERT_TRUE(ReadBlockPalette(path, palette, &types));
    EXPECT_EQ(palette[0], std::vector<int32_t>({4}));
    EXPECT_EQ(palette[1], std::vector<int32_t>({5, 1}));
    EXPECT_EQ(types, (std::vector<std::string>{"", "solid"}));
    // Naming a type is not a fault, so no log line appears.
    EXPECT_FALSE(log.Saw("LevelLoader::LoadPalette:"));
}

TEST(BlockPalette, UnreadablePathsFailWithALogLine) {
    TestSupport::ScopedTempDir folder;
    for (const std::string& path :
         {folder.File("absent.ini"), std::string(), folder.Path().string()}) {
        const LevelTest::LogWatch log;
        // Starting non-empty shows that a failed read clears the palette rather than leaving old
        // lists in it.
        BlockPalette palette = {{1}};
        EXPECT_FALSE(ReadBlockPalette(path, palette)) << path;
        EXPECT_TRUE(palette.empty());
        EXPECT_TRUE(log.Saw("LevelLoader::LoadPalette: could not read palette")) << path;
    }
}

}  // namespace
