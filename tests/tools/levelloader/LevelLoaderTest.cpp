/*
 * Builds small levels on disk, loads them through LevelLoader into a freshly initialised
 * VumbaGameLogic and checks the actors and points it made. Each test writes a bitmap, a palette
 * and levels.ini into a TempLevel, plus object files when it needs them, and the fixture's Load
 * reads section Test from them. The tests cover block sizes and coverage, seeding, palette lists,
 * how an unreadable file stops the load, and where special cells place spawn points, guard points,
 * capture points, flags and objects. In this file the global game mode is changed only through
 * ModeGuard, which restores it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "app/core/GlobalGameState.h"
#include "tests/tools/levelloader/LevelWorldSupport.h"

namespace {

using GameLogicView::ActorPtr;
using GameLogicView::LevelFiles;
using GameLogicView::LevelLoader;
using GameLogicView::VumbaGameLogic;
using LevelTest::BmpLayout;
using LevelTest::Pixel;

// A level of its own in a temporary folder: bitmap, palette, levels.ini and
// an objects folder.
class TempLevel {
public:
    // The objects folder must exist before any SetObjectFile, since Files names it for the loader.
    TempLevel() { std::filesystem::create_directory(folder.Path() / "objects"); }

    void SetBitmap(const BmpLayout& layout) {
        LevelTest::WriteBinaryFile(File("level.bmp"), LevelTest::EncodeBmp(layout));
    }
    void SetPalette(const std::string& text) {
        TestSupport::WriteTextFile(File("palette.ini"), text);
    }
    void SetKeys(const std::string& extraKeys) {
        // Rewrites the whole file on each call, so the extra keys of an earlier call are lost. The
        // section always points at this folder's bitmap and palette and spawns massless boxes.
        TestSupport::WriteTextFile(File("levels.ini"), "[Test]\nBmpFile = " + File("level.bmp") +
                                                           "\npalette = " + File("palette.ini") +
                                                           "\nSpawnType = massless_box\n" +
                                                           extraKeys);
    }
    void SetObjectFile(const std::string& name, const std::string& text) {
        TestSupport::WriteTextFile(File("objects/" + name), text);
    }

    // Only levels.ini and the objects folder are handed over; the bitmap and palette are reached
    // through the paths levels.ini names.
    LevelFiles Files() const {
        LevelFiles files;
        files.levelsIni = File("levels.ini");
        files.objectsFolder = File("objects") + "/";
        return files;
    }
    std::string File(const std::string& name) const { return folder.File(name); }

private:
    TestSupport::ScopedTempDir folder;
};

// Caps of 1 on height, width and depth keep every block to one cell, and SpawnAllBlocks builds
// every layer of a column, not only its top.
const char* const kUnitCaps =
    "SpawnAllBlocks = 1\nhWeight = 0.5\nwWeight = 0.5\nzWeight = 0.5\ncapHeight = 1\n"
    "capWidth = 1\ncapZ = 1\nRandomSeed = 3\n";
// Caps of 3 let blocks grow past one cell, so neighbouring cells and layers can share a block.
const char* const kLargeCaps =
    "SpawnAllBlocks = 1\nhWeight = 0.5\nwWeight = 0.5\nzWeight = 0.5\ncapHeight = 3\n"
    "capWidth = 3\ncapZ = 3\nRandomSeed = 3\n";

// The layout's other fields, such as bit depth, keep BmpLayout's defaults.
BmpLayout Map(int width, int height, std::function<Pixel(int, int)> pixel) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.pixel = std::move(pixel);
    return layout;
}

// Results follow the order in which GetActors yields actors; tests that index into them rely on
// that order matching the order of placement.
std::vector<ActorPtr> ActorsOfType(VumbaGameLogic& logic, const GameLogicView::ActorType& type) {
    std::vector<ActorPtr> found;
    for (const auto& [id, actor] : logic.GetActors()) {
        if (actor->IsOfType(type)) found.push_back(actor);
    }
    return found;
}

class LevelLoadTest : public ::testing::Test {
protected:
    // Each test gets a logic of its own; tests that load more than once replace it before each
    // load.
    void SetUp() override { logic = LevelTest::MakeInitialisedLogic(); }
    // Destroys the logic first and only then ticks the event manager, so the tick comes after the
    // logic's teardown.
    void TearDown() override {
        logic.reset();
        EventSystem::SafeTickEventManager();
    }

    // groundHalf is passed as both half sizes of the ground. The fault is stored after every load,
    // whether it succeeded or not.
    bool Load(const TempLevel& level, float groundHalf = 100.0f) {
        LevelLoader loader("Test", logic.get(), groundHalf, groundHalf, level.Files());
        const bool loaded = loader.Load();
        fault = loader.GetFault();
        return loaded;
    }

    std::unique_ptr<VumbaGameLogic> logic;
    std::string fault;  // of the last Load
};

// A 1 by 1 map has a half width of 0, so its single column spans world x and z 0 to 1 and each
// block centres at 0.5. Three layers give centres at y 0.5, 1.5 and 2.5.
TEST_F(LevelLoadTest, AColumnOfHeightThreeGivesOneUnitBlockPerLayer) {
    TempLevel level;
    level.SetBitmap(Map(1, 1, [](int, int) { return Pixel{3, 0, 0}; }));
    level.SetPalette("[0]\n0 = 9\n");
    level.SetKeys(kUnitCaps);
    ASSERT_TRUE(Load(level));
    const std::vector<ActorPtr> blocks =
        ActorsOfType(*logic, GameLogicView::ActorTypes::MasslessBox());
    ASSERT_EQ(blocks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Geometry::Vector3 p = blocks[i]->GetPosition();
        EXPECT_EQ(p.x, 0.5f);
        EXPECT_EQ(p.y, 0.5f + i);
        EXPECT_EQ(p.z, 0.5f);
        EXPECT_EQ(blocks[i]->GetExtents().y, 0.5f);
        EXPECT_EQ(blocks[i]->tags.materialTag, 9);
        EXPECT_EQ(blocks[i]->GetTeam(), 1);  // palette index 0
    }
}

// Every layer of every column is covered by exactly one block, blocks sit on
// half units, and nothing is built where the map has no blocks.
TEST_F(LevelLoadTest, LargeBlocksCoverEveryLayerOfEveryColumnOnce) {
    const int width = 7, height = 5;
    // Heights run from 0 to 4, so some columns are empty; the palette index alternates by column
    // between lists 0 and 1.
    auto top = [](int x, int y) { return (x * 7 + y * 3) % 5; };
    TempLevel level;
    level.SetBitmap(Map(width, height, [&](int x, int y) {
        return Pixel{static_cast<uint8_t>(top(x, y)), static_cast<uint8_t>(x % 2), 0};
    }));
    level.SetPalette("[0]\n0 = 1\n[1]\n0 = 2\n");
    level.SetKeys(kLargeCaps);
    ASSERT_TRUE(Load(level));

    // Counts how many blocks cover each (column, layer, row); any count other than 1 inside a
    // column, or other than 0 above it, fails below.
    std::map<std::tuple<int, int, int>, int> covered;
    int blocks = 0;
    for (const ActorPtr& block : ActorsOfType(*logic, GameLogicView::ActorTypes::MasslessBox())) {
        ++blocks;
        const Geometry::Vector3 p = block->GetPosition();
        const Geometry::Vector3 e = block->GetExtents();
        for (float v : {p.x, p.y, p.z, e.x, e.y, e.z}) {
            EXPECT_EQ(v * 2.0f, std::floor(v * 2.0f)) << "not on a half unit: " << v;
        }
        // Steps through the block's unit cells from its lower corner; with half-unit centres and
        // extents these corners are whole numbers.
        for (float x = p.x - e.x; x < p.x + e.x; x += 1.0f) {
            for (float y = p.y - e.y; y < p.y + e.y; y += 1.0f) {
                for (float z = p.z - e.z; z < p.z + e.z; z += 1.0f) {
                    // World cell back to map column and row.
                    ++covered[{static_cast<int>(x) + width / 2, static_cast<int>(y),
                               static_cast<int>(z) + height / 2}];
                }
            }
        }
    }
    // layers totals the unit cells the map asks for; a column of top 3, for example, adds 3.
    int layers = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Layer 4 is the highest any top reaches, so five layers cover every column.
            for (int layer = 0; layer < 5; ++layer) {
                const int expected = layer < top(x, y) ? 1 : 0;
                layers += expected;
                EXPECT_EQ((covered[{x, layer, y}]), expected) << x << "," << layer << "," << y;
            }
        }
    }
    EXPECT_LT(blocks, layers);  // caps of 3 make some blocks larger than one cell
}

TEST_F(LevelLoadTest, TheSeedAloneDecidesTheLayout) {
    TempLevel level;
    level.SetBitmap(Map(6, 6, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(1 + (x + y) % 4), 0, 0};
    }));
    level.SetPalette("[0]\n0 = 1\n1 = 2\n");
    // The first RandomSeed key in the section wins, so the seed goes first.
    auto layoutForSeed = [&](const char* seed) {
        level.SetKeys(std::string("RandomSeed = ") + seed + "\n" + kLargeCaps);
        // A fresh logic per load keeps the previous load's actors out of the hash.
        logic = LevelTest::MakeInitialisedLogic();
        EXPECT_TRUE(Load(level));
        return LevelTest::Summarise(*logic).layoutHash;
    };
    // Two loads with the same seed must match, and a different seed must change the layout hash.
    const uint64_t first = layoutForSeed("17");
    EXPECT_EQ(layoutForSeed("17"), first);
    EXPECT_NE(layoutForSeed("18"), first);
}

TEST_F(LevelLoadTest, WithoutSpawnAllBlocksEachColumnGetsOneNeutralBlockOnTop) {
    TempLevel level;
    // Tops are 2, 0, 4 in row 0 and 2, 3, 4 in row 1, giving five columns with blocks. Every cell
    // names palette index 7, which the palette does not list, yet each of the five columns is
    // still expected to get its block.
    level.SetBitmap(Map(3, 2, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x == 1 && y == 0 ? 0 : 2 + x), 7, 0};
    }));
    level.SetPalette("[0]\n0 = 1\n");
    level.SetKeys(
        "SpawnAllBlocks = 0\nhWeight = 0.5\nwWeight = 0.5\nzWeight = 0.5\n"
        "capHeight = 1\ncapWidth = 1\ncapZ = 1\nRandomSeed = 1\n");
    ASSERT_TRUE(Load(level));
    const std::vector<ActorPtr> blocks =
        ActorsOfType(*logic, GameLogicView::ActorTypes::MasslessBox());
    ASSERT_EQ(blocks.size(), 5u);
    // Row-major: (0,0) top 2, (2,0) top 4, (0,1) top 2, ...; not shifted by half the map.
    EXPECT_EQ(blocks[0]->GetPosition().x, 0.5f);
    // The single block sits on top of its column: a top of 2 puts its centre at 2.5, a top of 4 at
    // 4.5.
    EXPECT_EQ(blocks[0]->GetPosition().y, 2.5f);
    EXPECT_EQ(blocks[0]->GetPosition().z, 0.5f);
    EXPECT_EQ(blocks[1]->GetPosition().x, 2.5f);
    EXPECT_EQ(blocks[1]->GetPosition().y, 4.5f);
    EXPECT_EQ(blocks[2]->GetPosition().z, 1.5f);
    for (const ActorPtr& block : blocks) {
        EXPECT_EQ(block->GetTeam(), GameLogicView::kNeutralTeam);
        EXPECT_EQ(block->tags.textureTag, 0);  // the block texture
    }
}

TEST_F(LevelLoadTest, PaletteIndicesWithoutMaterialsGetNoBlocks) {
    TempLevel level;
    // Index 0 has materials, index 1 an empty list, index 4 no list at all.
    level.SetBitmap(Map(4, 1, [](int x, int) {
        // Columns 0 and 3 use list 0; column 1 uses list 1, which has no materials, and column 2
        // uses index 4, which has no list.
        const uint8_t index[4] = {0, 1, 4, 0};
        return Pixel{2, index[x], 0};
    }));
    level.SetPalette("[0]\n0 = 5\n[1]\n");
    level.SetKeys(kLargeCaps);
    const LevelTest::LogWatch log;
    ASSERT_TRUE(Load(level));
    // Keyed by centre x, only to show that some block was built.
    std::map<float, int> blocksAtX;
    for (const ActorPtr& block : ActorsOfType(*logic, GameLogicView::ActorTypes::MasslessBox())) {
        const Geometry::Vector3 p = block->GetPosition();
        const Geometry::Vector3 e = block->GetExtents();
        // No block reaches into columns 1 and 2 (world x -1 to 1).
        EXPECT_TRUE(p.x + e.x <= -1.0f || p.x - e.x >= 1.0f) << p.x << " " << e.x;
        EXPECT_EQ(block->tags.materialTag, 5);
        ++blocksAtX[p.x];
    }
    EXPECT_FALSE(blocksAtX.empty());
    EXPECT_TRUE(log.Saw("no materials for palette index 1"));
    EXPECT_TRUE(log.Saw("no materials for palette index 4"));
    const std::string text = log.NewText();
    EXPECT_EQ(text.find("palette index 1"), text.rfind("palette index 1"));  // logged once
}

// A palette list may name its blocks' actor type: those cells get blocks of
// that type, the others the level's SpawnType, and no block spans cells of
// both, however large the caps; a type that does not exist falls back to
// SpawnType with a log line.
TEST_F(LevelLoadTest, PaletteListsOfTheirOwnTypeKeepTheirBlocksApart) {
    // The half width is 4, so columns 0-3 lie at world x -4 to 0, columns 4-5 at 0 to 2 and
    // columns 6-7 at 2 to 4.
    const int width = 8, height = 6;
    // Columns 0-3 are list 0 (the level's type), 4-5 list 1 (solid), 6-7 list 2
    // (an unknown type); all of equal height, so that large blocks would join them.
    auto list = [](int x) { return x < 4 ? 0 : x < 6 ? 1 : 2; };
    TempLevel level;
    level.SetBitmap(Map(width, height, [&](int x, int) {
        return Pixel{3, static_cast<uint8_t>(list(x)), 0};
    }));
    // List 1 names its ActorType before its material, and list 2 after it.
    level.SetPalette(
        "[0]\n0 = 1\n[1]\nActorType = solid\n0 = 2\n[2]\n0 = 3\nActorType = boulder\n");
    level.SetKeys(kLargeCaps);
    const LevelTest::LogWatch log;
    ASSERT_TRUE(Load(level));
    EXPECT_TRUE(log.Saw("list 2 names the unknown actor type \"boulder\""));
    EXPECT_FALSE(log.Saw("has no material"));  // ActorType is no material key

    double volume = 0.0;
    for (const ActorPtr& block : ActorsOfType(*logic, GameLogicView::ActorTypes::Solid())) {
        const Geometry::Vector3 p = block->GetPosition();
        const Geometry::Vector3 e = block->GetExtents();
        // Map columns 4 and 5 lie at world x 0 to 2.
        EXPECT_GE(p.x - e.x, 0.0f) << p.x;
        EXPECT_LE(p.x + e.x, 2.0f) << p.x;
        EXPECT_EQ(block->tags.materialTag, 2);
        // Half-extents give a full volume of 8 * x * y * z. The solid columns hold 2 columns by 6
        // rows by height 3, which is 36 unit cells, and must be covered exactly.
        volume += 8.0 * e.x * e.y * e.z;
    }
    EXPECT_EQ(volume, 2.0 * height * 3);
    int kept = 0, fellBack = 0;
    for (const ActorPtr& block : ActorsOfType(*logic, GameLogicView::ActorTypes::MasslessBox())) {
        const Geometry::Vector3 p = block->GetPosition();
        const Geometry::Vector3 e = block->GetExtents();
        // No massless box may reach into world x 0 to 2, where the solid columns stand.
        EXPECT_TRUE(p.x + e.x <= 0.0f || p.x - e.x >= 2.0f) << p.x << " " << e.x;
        // Material 3 marks list 2's blocks, which fell back to SpawnType; material 1 marks list
        // 0's blocks.
        ++(block->tags.materialTag == 3 ? fellBack : kept);
    }
    // Both groups must exist, so the fallback blocks are built rather than dropped.
    EXPECT_GT(kept, 0);
    EXPECT_GT(fellBack, 0);
}

TEST_F(LevelLoadTest, ALevelThatCannotBeReadBuildsNothing) {
    // logLine is the prefix of the reader's log line; file and reason must both appear in the
    // fault text.
    struct Case {
        const char* name;
        std::function<void(TempLevel&)> breakIt;
        const char* logLine;
        const char* file;  // named by the fault
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"bitmap is 8-bit",
         [](TempLevel& level) {
             BmpLayout layout = Map(3, 3, [](int, int) { return Pixel{1, 0, 151}; });
             layout.bitsPerPixel = 8;
             level.SetBitmap(layout);
         },
         "LevelBitmap::Load:", "level.bmp", "bit depth is not 24 or 32"},
        {"bitmap cut short",
         [](TempLevel& level) {
             BmpLayout layout = Map(3, 3, [](int, int) { return Pixel{1, 0, 151}; });
             // 60 bytes keep the 54 bytes of headers but only 6 of the 36 pixel bytes that three
             // 12-byte rows need.
             layout.truncateTo = 60;
             level.SetBitmap(layout);
         },
         "LevelBitmap::Load:", "level.bmp", "pixel rows do not fit in the file"},
        {"no palette file",
         [](TempLevel& level) { std::filesystem::remove(level.File("palette.ini")); },
         "LevelLoader::LoadPalette:", "palette.ini", "could not be read"},
    };
    for (const Case& c : cases) {
        TempLevel level;
        level.SetBitmap(Map(3, 3, [](int x, int) {
            // The working level has code 151 in column 0 and 153 in the rest. A successful load
            // would have placed a team 0 spawn point, which the check below rules out.
            return Pixel{1, 0, static_cast<uint8_t>(x == 0 ? 151 : 153)};
        }));
        level.SetPalette("[0]\n0 = 5\n");
        level.SetKeys(kUnitCaps);
        c.breakIt(level);
        // A fresh logic per case, so an empty actor list shows that this load built nothing.
        logic = LevelTest::MakeInitialisedLogic();
        const LevelTest::LogWatch log;
        EXPECT_FALSE(Load(level)) << c.name;
        EXPECT_TRUE(logic->GetActors().empty()) << c.name;
        EXPECT_TRUE(LevelTest::SpawnPointsOf(*logic, 0).empty()) << c.name;
        EXPECT_TRUE(log.Saw(c.logLine)) << c.name;
        // Besides the reader's line, the loader logs that the level was not loaded.
        EXPECT_TRUE(log.Saw("LevelLoader::Load: level \"Test\" was not loaded")) << c.name;
        EXPECT_NE(fault.find(c.file), std::string::npos) << c.name << ": " << fault;
        EXPECT_NE(fault.find(c.reason), std::string::npos) << c.name << ": " << fault;
        // The fault text itself must appear in the log.
        EXPECT_TRUE(log.Saw(fault)) << c.name;
    }
}

TEST_F(LevelLoadTest, SpecialCellsSitAtTheCellCornerMeasuredFromTheMapCentre) {
    TempLevel level;
    // In a 9 by 9 map the half width is 4, so column c and row r map to world x c - 4 and z r - 4
    // at the cell's corner.
    level.SetBitmap(Map(9, 9, [](int x, int y) {
        if (x == 4 && y == 4) return Pixel{0, 0, 151};
        if (x == 0 && y == 8) return Pixel{2, 0, 152};
        if (x == 8 && y == 0) return Pixel{1, 0, 161};
        if (x == 1 && y == 1) return Pixel{0, 0, 162};
        return Pixel{};
    }));
    level.SetPalette("[0]\n0 = 5\n");
    level.SetKeys(kUnitCaps);
    ASSERT_TRUE(Load(level));
    const auto team0 = LevelTest::SpawnPointsOf(*logic, 0);
    ASSERT_EQ(team0.size(), 1u);
    EXPECT_EQ(team0[0].x, 0.0f);
    // Spawn points stand 1.52 above the column top: top 0 gives 1.52. Code 152 on a top of 2 at
    // (0,8) gives 3.52, at x -4 and z 4.
    EXPECT_EQ(team0[0].y, 1.52f);
    EXPECT_EQ(team0[0].z, 0.0f);
    const auto team1 = LevelTest::SpawnPointsOf(*logic, 1);
    ASSERT_EQ(team1.size(), 1u);
    EXPECT_EQ(team1[0].x, -4.0f);
    EXPECT_EQ(team1[0].y, 2.0f + 1.52f);
    EXPECT_EQ(team1[0].z, 4.0f);
    ASSERT_EQ(logic->GetGuardPoints(0).size(), 1u);
    // Guard points sit on the top itself: code 161 at (8,0) with top 1 gives x 4, y 1 and z -4,
    // and code 162 at (1,1) gives x -3.
    EXPECT_EQ(logic->GetGuardPoints(0)[0].x, 4.0f);
    EXPECT_EQ(logic->GetGuardPoints(0)[0].y, 1.0f);
    EXPECT_EQ(logic->GetGuardPoints(0)[0].z, -4.0f);
    ASSERT_EQ(logic->GetGuardPoints(1).size(), 1u);
    EXPECT_EQ(logic->GetGuardPoints(1)[0].x, -3.0f);
}

TEST_F(LevelLoadTest, CapturePointsAlsoPlaceTheObjectsOfTheirCode) {
    TempLevel level;
    // Half width 5: code 50 sits at (0,0) on a top of 2, and code 51 at (9,9) on a top of 0.
    level.SetBitmap(Map(10, 10, [](int x, int y) {
        if (x == 0 && y == 0) return Pixel{2, 0, 50};
        if (x == 9 && y == 9) return Pixel{0, 0, 51};
        return Pixel{};
    }));
    level.SetPalette("[0]\n0 = 5\n");
    level.SetKeys(kUnitCaps);
    // Both codes also name mark.ini in objects.ini, so each capture point places one solid mark in
    // the single colour 33.
    level.SetObjectFile("objects.ini", "[Objects]\n50 = mark.ini\n51 = mark.ini\n");
    level.SetObjectFile("mark.ini",
                        "[CONFIG]\npalette = colors.ini\npaletteChoice = 0\nActorType = solid\n"
                        "[ABOUT]\n[parts]\nfile = mark_parts.ini\n");
    level.SetObjectFile("colors.ini", "[CONFIG]\nnumColors = 1\n[a]\n0 = 33\n");
    level.SetObjectFile("mark_parts.ini", "[p]\nscaleY = 2\n");
    ASSERT_TRUE(Load(level));
    GameLogicView::CapMan* caps = logic->GetCapMan();
    ASSERT_NE(caps, nullptr);
    ASSERT_EQ(caps->GetCapturePoints(0).size(), 1u);
    // Capture points sit at the cell corner: x -5 and z -5 for cell (0,0), and x 4 for cell (9,9).
    EXPECT_EQ(caps->GetCapturePoints(0)[0].x, -5.0f);
    EXPECT_EQ(caps->GetCapturePoints(0)[0].y, 5.0f);
    EXPECT_EQ(caps->GetCapturePoints(0)[0].z, -5.0f);
    ASSERT_EQ(caps->GetCapturePoints(1).size(), 1u);
    EXPECT_EQ(caps->GetCapturePoints(1)[0].x, 4.0f);
    const std::vector<ActorPtr> marks = ActorsOfType(*logic, GameLogicView::ActorTypes::Solid());
    ASSERT_EQ(marks.size(), 2u);
    // The object centres on its cell instead: -5 + 0.5 = -4.5.
    EXPECT_EQ(marks[0]->GetPosition().x, -4.5f);
    EXPECT_EQ(marks[0]->GetPosition().y, 3.0f);  // on top of the column of 2
    EXPECT_EQ(marks[0]->tags.materialTag, 33);
}

class ModeGuard {
public:
    // Saves the current mode flag before setting the new one; the destructor puts the saved value
    // back, so the mode does not carry into later tests.
    explicit ModeGuard(uint8_t mode) {
        state = GameLogicView::GlobalGameState::Instance();
        saved = state->GetFlagValue(GameLogicView::FLAG_MODE);
        state->SetFlag(GameLogicView::FLAG_MODE, mode);
    }
    ~ModeGuard() { state->SetFlag(GameLogicView::FLAG_MODE, saved); }

private:
    GameLogicView::GlobalGameState* state;
    uint8_t saved;
};

TEST_F(LevelLoadTest, OutsideCaptureTheFlagNoFlagsOrCapturePointsArePlaced) {
    TempLevel level;
    // One code per cell of a 10 by 1 map, all on tops of 0. The flag test shows codes 153 and 154
    // give flags, and the special-cell test shows 151, 152, 161 and 162 give spawn and guard
    // points.
    const uint8_t codes[] = {50, 51, 60, 153, 154, 151, 152, 161, 162, 1};
    level.SetBitmap(Map(10, 1, [&](int x, int) { return Pixel{0, 0, codes[x]}; }));
    level.SetPalette("[0]\n0 = 5\n");
    level.SetKeys(kUnitCaps);
    // Code 51 has no entry here, unlike in the capture point test.
    level.SetObjectFile("objects.ini", "[Objects]\n1 = mark.ini\n50 = mark.ini\n60 = mark.ini\n");
    level.SetObjectFile("mark.ini",
                        "[CONFIG]\npalette = colors.ini\nActorType = solid\n[ABOUT]\n[parts]\n"
                        "file = mark_parts.ini\n");
    level.SetObjectFile("colors.ini", "[CONFIG]\nnumColors = 1\n[a]\n0 = 33\n");
    level.SetObjectFile("mark_parts.ini", "[p]\n");
    {
        const ModeGuard sandbox(1);
        ASSERT_TRUE(Load(level));
    }
    LevelTest::LevelSummary s = LevelTest::Summarise(*logic);
    EXPECT_EQ(s.flags[0] + s.flags[1], 0);
    EXPECT_EQ(s.capturePoints[0] + s.capturePoints[1], 0);
    EXPECT_EQ(s.objects, 1);  // code 1 only
    // Spawn and guard points are placed in both modes.
    EXPECT_EQ(s.spawnPoints[0], 1);
    EXPECT_EQ(s.spawnPoints[1], 1);
    EXPECT_EQ(s.guardPoints[0], 1);
    EXPECT_EQ(s.guardPoints[1], 1);

    // A fresh logic, so the second summary counts only the second load.
    logic = LevelTest::MakeInitialisedLogic();
    ASSERT_TRUE(Load(level));
    s = LevelTest::Summarise(*logic);
    EXPECT_EQ(s.flags[0], 1);
    EXPECT_EQ(s.flags[1], 1);
    EXPECT_EQ(s.capturePoints[0], 1);
    EXPECT_EQ(s.capturePoints[1], 1);
    EXPECT_EQ(s.objects, 3);  // codes 1, 50 and 60; 51 has no object
}

TEST_F(LevelLoadTest, FlagsStandOnTheirCellsThreeUnitsWide) {
    TempLevel level;
    // Half width 2: code 153 sits at (0,0) on a top of 1, and code 154 at (2,1) on a top of 0.
    level.SetBitmap(Map(4, 4, [](int x, int y) {
        if (x == 0 && y == 0) return Pixel{1, 0, 153};
        if (x == 2 && y == 1) return Pixel{0, 0, 154};
        return Pixel{};
    }));
    level.SetPalette("[0]\n0 = 5\n");
    level.SetKeys(kUnitCaps);
    ASSERT_TRUE(Load(level));
    const std::vector<ActorPtr> flags = ActorsOfType(*logic, GameLogicView::ActorTypes::Flag());
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0]->GetTeam(), 0);
    EXPECT_EQ(flags[0]->objectStateTag, 22u);
    // A flag centres 1.5 from its cell corner, as it is three units wide: x and z are -2 + 1.5 =
    // -0.5, and y is 1 + 1.5 = 2.5. The team 1 flag at (2,1) gives x 0 + 1.5 and z -1 + 1.5.
    EXPECT_EQ(flags[0]->GetPosition().x, -0.5f);
    EXPECT_EQ(flags[0]->GetPosition().y, 2.5f);
    EXPECT_EQ(flags[0]->GetPosition().z, -0.5f);
    EXPECT_EQ(flags[1]->GetTeam(), 1);
    EXPECT_EQ(flags[1]->objectStateTag, 23u);
    EXPECT_EQ(flags[1]->GetPosition().x, 1.5f);
    EXPECT_EQ(flags[1]->GetPosition().z, 0.5f);
}

}  // namespace
