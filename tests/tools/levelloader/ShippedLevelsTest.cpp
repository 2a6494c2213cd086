#include <gtest/gtest.h>

#include "INI/IniFile.h"
#include "tests/tools/levelloader/LevelWorldSupport.h"
#include "tools/levelloader/ActorTypeNames.h"
#include "tools/levelloader/LevelBitmap.h"
#include "tools/levelloader/LevelGridOps.h"
#include "tools/levelloader/LevelSettings.h"

namespace {

using GameLogicView::LevelLoader;
using GameLogicView::LevelSettings;
using LevelTest::LevelSummary;

struct Golden {
    const char* section;
    int blocks;
    int permanentBlocks;  // solid blocks among them: the keeps' stairs and platforms
    int objects;
    int spawnPoints[2];
    int guardPoints[2];
    int bombSpawners;
    uint64_t layoutHash;
};

// What each of the five levels of the start menu builds. A change of a map,
// a palette or a block key changes these; the text maps explain the counts.
const Golden kGolden[5] = {
    {"Meadow", 720, 373, 6, {4, 4}, {3, 3}, 4, 0xf65804564652f63aull},
    {"Corridors", 1017, 574, 8, {4, 4}, {2, 2}, 4, 0x457b7f86a34f426aull},
    {"Fortress", 1309, 421, 6, {4, 4}, {3, 3}, 6, 0xb7857966c7ab0739ull},
    {"Steps", 1154, 1154, 10, {3, 3}, {2, 2}, 3, 0xc5fc5285f65b5334ull},
    {"Quick", 1458, 1194, 6, {2, 2}, {1, 1}, 2, 0x223d8a0e290917d6ull},
};

class ShippedLevelsTest : public ::testing::Test {
protected:
    void TearDown() override {
        logic.reset();
        EventSystem::SafeTickEventManager();
    }

    // The blocks are counted before the special cells are built: the objects'
    // parts are solid, as are the blocks of a level of solid stone and those
    // of palette lists of solid stone. permanentBlocks counts the solid blocks.
    LevelSummary LoadLevel(const std::string& section, int* permanentBlocks = nullptr) {
        logic = LevelTest::MakeInitialisedLogic();
        LevelLoader loader(section, logic.get(), 1000.0f, 1000.0f);
        EXPECT_TRUE(loader.Prepare()) << section;
        const GameLogicView::ActorType* blockType =
            GameLogicView::FindActorType(loader.GetSettings().spawnType);
        EXPECT_NE(blockType, nullptr) << section;
        if (blockType == nullptr) return LevelSummary{};
        if (loader.GetSettings().spawnAllBlocks) {
            loader.SpawnAllLayers();
        } else {
            loader.SpawnCells();
        }
        const GameLogicView::ActorType& solid = GameLogicView::ActorTypes::Solid();
        const LevelSummary blocks = LevelTest::Summarise(*logic, *blockType);
        const LevelSummary stone = LevelTest::Summarise(*logic, solid);
        loader.SpawnFromBitmap();
        LevelSummary summary = LevelTest::Summarise(*logic, *blockType);
        summary.objects = LevelTest::Summarise(*logic, solid).blocks - stone.blocks;
        summary.blocks = blocks.blocks;
        summary.blockVolume = blocks.blockVolume;
        summary.layoutHash = blocks.layoutHash;
        if (blockType != &solid && stone.blocks > 0) {
            summary.blocks += stone.blocks;
            summary.blockVolume += stone.blockVolume;
            summary.layoutHash = summary.layoutHash * 31u + stone.layoutHash;
        }
        if (permanentBlocks != nullptr) *permanentBlocks = stone.blocks;
        return summary;
    }

    const Utility::IniFile levels{"Levels/levels.ini"};
    std::unique_ptr<GameLogicView::VumbaGameLogic> logic;
};

TEST_F(ShippedLevelsTest, EachMenuChoiceBuildsItsGoldenLevel) {
    for (uint8_t choice = 0; choice < 5; ++choice) {
        const Golden& golden = kGolden[choice];
        ASSERT_EQ(LevelSettings::SectionForLevel(levels, choice), golden.section);
        const LevelTest::LogWatch log;
        int permanent = 0;
        const LevelSummary s = LoadLevel(golden.section, &permanent);
        EXPECT_EQ(s.blocks, golden.blocks) << golden.section;
        EXPECT_EQ(permanent, golden.permanentBlocks) << golden.section;
        EXPECT_EQ(s.objects, golden.objects) << golden.section;
        for (int team : {0, 1}) {
            // Every team has its three flags (NumFlags), a way in and a way to score.
            EXPECT_EQ(s.flags[team], 3) << golden.section;
            EXPECT_EQ(s.capturePoints[team], 1) << golden.section;
            EXPECT_EQ(s.spawnPoints[team], golden.spawnPoints[team]) << golden.section;
            EXPECT_EQ(s.guardPoints[team], golden.guardPoints[team]) << golden.section;
        }
        EXPECT_EQ(s.bombSpawners, golden.bombSpawners) << golden.section;
        EXPECT_EQ(s.layoutHash, golden.layoutHash) << golden.section;
        // The shipped files are complete: loading them logs no complaint.
        EXPECT_EQ(log.NewText().find("LOG_ERROR"), std::string::npos) << log.NewText();
        EXPECT_EQ(log.NewText().find("LOG_WARNING"), std::string::npos) << log.NewText();
    }
}

TEST_F(ShippedLevelsTest, BlocksFillEveryColumnAndTheGroundIsLargerThanTheMap) {
    for (const Golden& golden : kGolden) {
        const LevelSettings settings = LevelSettings::Read(levels, golden.section);
        GameLogicView::LevelBitmapData bitmap;
        ASSERT_TRUE(GameLogicView::LevelBitmap::Load(settings.bmpFile, bitmap)) << golden.section;
        GameLogicView::LevelGrid grid;
        GameLogicView::ParseLevelPixels(bitmap, grid);
        double columns = 0.0;
        for (const auto& row : grid) {
            for (const auto& cell : row) columns += cell.top;
        }
        EXPECT_EQ(LoadLevel(golden.section).blockVolume, columns) << golden.section;

        // The ground's half-size is the scale (the ground model is 2 units wide).
        const float scale = LevelSettings::ReadGroundPlaneScale(levels, golden.section);
        EXPECT_GT(scale, bitmap.width / 2.0f + 1.0f) << golden.section;
        EXPECT_GT(scale, bitmap.height / 2.0f + 1.0f) << golden.section;
    }
}

TEST_F(ShippedLevelsTest, TheSameSeedLaysTheSameBlocks) {
    for (const char* section : {"Fortress", "Steps"}) {
        const uint64_t first = LoadLevel(section).layoutHash;
        EXPECT_EQ(LoadLevel(section).layoutHash, first) << section;
    }
}

TEST_F(ShippedLevelsTest, TheTestLevelHasOnePlaceOfEveryKind) {
    logic = LevelTest::MakeInitialisedLogic();
    GameLogicView::LevelFiles files;
    files.levelsIni = "tests/tools/levelloader/data/levels.ini";
    files.objectsFolder = "tests/tools/levelloader/data/objects/";
    LevelLoader loader("Tiny", logic.get(), 8.0f, 8.0f, files);
    ASSERT_TRUE(loader.Load());
    const LevelSummary s = LevelTest::Summarise(*logic, GameLogicView::ActorTypes::MasslessBox(),
                                                GameLogicView::ActorTypes::Solid());
    EXPECT_EQ(s.flags[0], 1);
    EXPECT_EQ(s.flags[1], 1);
    EXPECT_EQ(s.spawnPoints[0], 2);
    EXPECT_EQ(s.spawnPoints[1], 1);
    EXPECT_EQ(s.capturePoints[0], 1);
    EXPECT_EQ(s.capturePoints[1], 1);
    EXPECT_EQ(s.guardPoints[0], 1);
    EXPECT_EQ(s.guardPoints[1], 1);
    EXPECT_EQ(s.bombSpawners, 2);
    EXPECT_EQ(s.objects, 1);  // the post; the gates' parts are massless boxes
    // Columns of 3 + 2 + 2 + 1 + 1 + 2 (under the raised spawn point) layers of blocks,
    // plus the two gates of two parts of 1 x 2 x 1.
    EXPECT_EQ(s.blockVolume, 11.0 + 8.0);
}

}  // namespace
