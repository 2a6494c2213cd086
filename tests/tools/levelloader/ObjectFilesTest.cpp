/*
 * Tests the two readers beneath object definitions. ReadObjectPalette turns an INI file into
 * colour lists, one per section after the first. ReadObjectInstances turns each section into one
 * instance, with defaults for absent keys. Each returns an empty optional only when the file
 * cannot be read. Bad counts and short lists still give a palette but leave a log line.
 */
#include <gtest/gtest.h>

#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/ObjectFiles.h"

namespace {

using GameLogicView::ObjectInstance;
using GameLogicView::ObjectPalette;
using GameLogicView::ReadObjectInstances;
using GameLogicView::ReadObjectPalette;

TEST(ObjectPalette, ListsAreTheSectionsAfterTheFirst) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("colors.ini");
    TestSupport::WriteTextFile(path,
                               "[CONFIG]\nnumColors = 2\n[red]\n0 = 5\n1 = 6\n[blue]\n0 = 7\n"
                               "1 = 8\n[red]\n");
    // [CONFIG] is skipped; [red], [blue] and [red] become lists 0 to 2 in file order.
    const std::optional<ObjectPalette> palette = ReadObjectPalette(path);
    ASSERT_TRUE(palette.has_value());
    // A header that stands twice is read twice.
    ASSERT_EQ(palette->size(), 3u);
    EXPECT_EQ((*palette)[0], std::vector<int32_t>({5, 6}));
    EXPECT_EQ((*palette)[1], std::vector<int32_t>({7, 8}));
    // The second [red] has no keys of its own, yet it yields 5 and 6, the values under the first
    // [red].
    EXPECT_EQ((*palette)[2], std::vector<int32_t>({5, 6}));
}

TEST(ObjectPalette, ShortListsAndBadCountsAreLogged) {
    TestSupport::ScopedTempDir folder;
    const std::string shortList = folder.File("short.ini");
    // numColors is far above the keys present, so reading stops at the first absent key, 2.
    TestSupport::WriteTextFile(shortList, "[CONFIG]\nnumColors = 1000000\n[a]\n0 = 5\n1 = 6\n");
    LevelTest::LogWatch log;
    std::optional<ObjectPalette> palette = ReadObjectPalette(shortList);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ((*palette)[0], std::vector<int32_t>({5, 6}));
    EXPECT_TRUE(log.Saw("ObjectDef::ReadPalette:"));
    EXPECT_TRUE(log.Saw("ends at key 2"));

    // A negative, absent or non-numeric count gives an empty list rather than a missing palette,
    // plus a log line naming numColors.
    for (const char* config : {"numColors = -3\n", "", "numColors = lots\n"}) {
        const std::string path = folder.File("count.ini");
        TestSupport::WriteTextFile(path, std::string("[CONFIG]\n") + config + "[a]\n0 = 5\n");
        const LevelTest::LogWatch countLog;
        palette = ReadObjectPalette(path);
        ASSERT_TRUE(palette.has_value()) << config;
        ASSERT_EQ(palette->size(), 1u);
        EXPECT_TRUE((*palette)[0].empty()) << config;
        EXPECT_TRUE(countLog.Saw("numColors")) << config;
    }
}

TEST(ObjectInstances, SectionsGiveInstancesWithDefaultsForAbsentKeys) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("inst.ini");
    TestSupport::WriteTextFile(path,
                               "[a]\nposX = 1\nposY = 2\nposZ = -3\nscaleX = 2\nscaleY = 0.5\n"
                               "scaleZ = 4\ncolor = 1\ntexture = 7\n[b]\nposX = 4\n");
    const auto instances = ReadObjectInstances(path);
    ASSERT_TRUE(instances.has_value());
    ASSERT_EQ(instances->size(), 2u);
    const ObjectInstance& a = (*instances)[0];
    EXPECT_EQ(a.posX, 1);
    EXPECT_EQ(a.posY, 2);
    EXPECT_EQ(a.posZ, -3);
    EXPECT_EQ(a.scaleX, 2.0f);
    EXPECT_EQ(a.scaleY, 0.5f);
    EXPECT_EQ(a.scaleZ, 4.0f);
    EXPECT_EQ(a.color, 1);
    EXPECT_EQ(a.texture, 7);
    const ObjectInstance& b = (*instances)[1];
    EXPECT_EQ(b.posX, 4);
    EXPECT_EQ(b.posY, 0);
    // Defaults for absent keys: position 0, scale 1, colour 0 and texture -1.
    EXPECT_EQ(b.scaleX, 1.0f);
    EXPECT_EQ(b.color, 0);
    EXPECT_EQ(b.texture, -1);
}

TEST(ObjectFiles, UnreadablePathsAreLoggedAndGiveNothing) {
    TestSupport::ScopedTempDir folder;
    // A missing file, an empty path and a folder each count as unreadable for both readers.
    for (const std::string& path :
         {folder.File("absent.ini"), std::string(), folder.Path().string() + "/"}) {
        const LevelTest::LogWatch log;
        EXPECT_FALSE(ReadObjectPalette(path).has_value()) << path;
        EXPECT_FALSE(ReadObjectInstances(path).has_value()) << path;
        EXPECT_TRUE(log.Saw("ObjectDef::ReadPalette: could not read")) << path;
        EXPECT_TRUE(log.Saw("ObjectDef::ReadInstances: could not read")) << path;
    }
}

}  // namespace
