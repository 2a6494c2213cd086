// The levels are fair: what the game builds on team 1's half (east) is the
// mirror image of team 0's half (west) about x = 0. The loader puts points on
// a cell's -x,-z corner and grows a flag three units east of its cell, so a
// map whose cells mirror does not build mirrored places; these tests judge
// what was built.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "INI/IniFile.h"
#include "tests/tools/levelloader/MirrorCheck.h"
#include "tools/levelloader/LevelSettings.h"

namespace {

using GameLogicView::LevelFiles;
using LevelTest::BuiltPlaces;
using LevelTest::MirrorFaults;

class MirroredSidesTest : public ::testing::Test {
protected:
    void TearDown() override {
        logic.reset();
        EventSystem::SafeTickEventManager();
    }

    BuiltPlaces Build(const std::string& section, const LevelFiles& files = LevelFiles()) {
        logic = LevelTest::MakeInitialisedLogic();
        BuiltPlaces built;
        std::string fault;
        EXPECT_TRUE(LevelTest::BuildAndCollect(section, *logic, files, built, &fault))
            << section << ": " << fault;
        return built;
    }

    std::unique_ptr<GameLogicView::VumbaGameLogic> logic;
};

std::vector<std::string> MenuLevels() {
    const Utility::IniFile levels("Levels/levels.ini");
    std::vector<std::string> sections;
    for (uint8_t choice = 0; choice < 5; ++choice) {
        sections.push_back(GameLogicView::LevelSettings::SectionForLevel(levels, choice));
    }
    return sections;
}

TEST_F(MirroredSidesTest, EveryMenuLevelBuildsMirroredHalves) {
    for (const std::string& section : MenuLevels()) {
        ASSERT_FALSE(section.empty());
        const BuiltPlaces built = Build(section);
        // Each team has places of these kinds, so an empty comparison is a
        // fault of the collection, not a fair level.
        for (int team : {0, 1}) {
            EXPECT_FALSE(built.flags[team].empty()) << section;
            EXPECT_FALSE(built.capturePoints[team].empty()) << section;
            EXPECT_FALSE(built.gateParts[team].empty()) << section;
            EXPECT_FALSE(built.spawnPoints[team].empty()) << section;
            EXPECT_FALSE(built.guardPoints[team].empty()) << section;
        }
        EXPECT_FALSE(built.bombSpawners.empty()) << section;
        EXPECT_FALSE(built.solidColumns.empty()) << section;

        const std::vector<std::string> faults = MirrorFaults(built);
        EXPECT_TRUE(faults.empty())
            << section << ": the halves do not mirror (team 1 draws a flag two columns west "
            << "of the mirrored cell, W - 3 - column, and a point one column east of it, "
            << "W - column):" << LevelTest::Joined(faults);
    }
}

// The breakable blocks take random sizes, so they are not laid as mirror
// images; their columns mirror (see above), and as laid the two halves hold
// the same volume of them. Their numbers per half are printed, not judged:
// the random merging makes them differ a little.
TEST_F(MirroredSidesTest, BreakableBlocksFillBothHalvesAlike) {
    for (const std::string& section : MenuLevels()) {
        const LevelTest::HalfShares shares =
            LevelTest::ShareOfHalves(Build(section).breakableBlocks);
        std::cout << section << ": breakable blocks west " << shares.blocks[0] << ", east "
                  << shares.blocks[1] << ", across the middle " << shares.onTheMiddle
                  << "; volume west " << shares.volume[0] << ", east " << shares.volume[1] << "\n";
        EXPECT_NEAR(shares.volume[0], shares.volume[1], LevelTest::kMirrorTolerance) << section;
    }
}

// A small map on the shipped objects: the cell-for-cell mirror of a flag, a
// spawn point or a keep that is a column off is caught, and the placement
// that builds a mirror image passes.
class MirroredCellsTest : public MirroredSidesTest {
protected:
    BuiltPlaces BuildMap(const std::string& row) {
        // top (blue), palette list (green), special code (red), as in the
        // shipped text maps' legends
        static const std::map<char, LevelTest::Pixel> legend = {
            {'.', {0, 0, 0}},   {'a', {0, 0, 151}}, {'b', {0, 0, 152}},
            {'F', {0, 0, 153}}, {'G', {0, 0, 154}}, {'q', {1, 1, 0}},
            {'Q', {1, 2, 0}},   {'u', {2, 4, 0}},   {'U', {2, 5, 0}},
        };
        LevelTest::BmpLayout layout;
        layout.width = static_cast<int32_t>(row.size());
        layout.height = 2;
        layout.pixel = [&](int x, int y) {
            return y == 0 ? legend.at(row[static_cast<std::size_t>(x)]) : LevelTest::Pixel{};
        };
        LevelTest::WriteBinaryFile(folder.File("level.bmp"), LevelTest::EncodeBmp(layout));
        TestSupport::WriteTextFile(folder.File("palette.ini"),
                                   "[0]\n0 = 0\n[1]\n0 = 1\n[2]\n0 = 2\n[3]\n0 = 7\n"
                                   "[4]\nActorType = solid\n0 = 5\n"
                                   "[5]\nActorType = solid\n0 = 6\n");
        TestSupport::WriteTextFile(
            folder.File("levels.ini"),
            "[Mirror]\nBmpFile = " + folder.File("level.bmp") +
                "\npalette = " + folder.File("palette.ini") +
                "\nSpawnType = massless_box\nSpawnAllBlocks = 1\nhWeight = 0.5\nwWeight = 0.5\n"
                "zWeight = 0.5\ncapHeight = 2\ncapWidth = 2\ncapZ = 2\nRandomSeed = 7\n");
        LevelFiles files;
        files.levelsIni = folder.File("levels.ini");
        return Build("Mirror", files);
    }

    TestSupport::ScopedTempDir folder;
};

TEST_F(MirroredCellsTest, OnlyPlacementsThatBuildAMirrorImagePass) {
    struct Case {
        const char* what;
        const char* row;    // 8 cells: x from -4 to 4
        const char* fault;  // the kind the check names; empty: the sides mirror
    };
    const Case cases[] = {
        {"flags on mirrored cells", "F......G", "flags"},
        {"team 1's flag two columns west of the mirrored cell", "F....G..", ""},
        {"spawn points on mirrored cells", ".a....b.", "spawn points"},
        {"team 1's spawn point a column east of the mirrored cell", ".a.....b", ""},
        {"keeps on mirrored cells", "uu....UU", ""},
        {"team 1's keep a column west", "uu...UU.", "solid columns"},
        {"a keep of team 0's stone on both sides", "uu....uu", "solid columns"},
        {"walls on mirrored cells", "q......Q", ""},
        {"a wall on one side only", "q.......", "breakable columns"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults = MirrorFaults(BuildMap(c.row));
        const std::string text = LevelTest::Joined(faults);
        if (c.fault[0] == '\0') {
            EXPECT_TRUE(faults.empty()) << c.what << ":" << text;
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.what << ":" << text;
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.what << ":" << text;
        }
        logic.reset();
        EventSystem::SafeTickEventManager();
    }
}

}  // namespace
