/*
 * Tests what HeadlessLogic::StartGame builds for the level, mode and team flags set on the shared
 * global game state. The built world is then checked through its actors, its physics bodies, its
 * players and the events the view records. One test builds a full capture-the-flag level, one
 * checks that the local player counts towards its team, and one uses a mode without flags. Another
 * makes a choice that has no level, and the last points the game at a level whose bitmap cannot be
 * loaded, from a temporary working folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/GameFlowEvents.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/PlayerManager.h"
#include "physics/PhysBody.h"
#include "physics/PhysProc.h"
#include "tests/gamelogic/HeadlessLogic.h"
#include "tests/tools/levelloader/LevelWorldSupport.h"

namespace {

using GameLogicView::ActorPtr;
using GameLogicView::GlobalGameState;
using GameLogicView::Testing::HeadlessLogic;

constexpr uint8_t kQuickLevel = 4;  // [level4]: Quick, teamsize 2, groundPlaneScale 16

class LevelStartTest : public ::testing::Test {
protected:
    // The game state is a singleton that outlives each test, so all three flags go back to zero
    // for the tests that follow.
    void TearDown() override { Choose(0, 0, 0); }

    static void Choose(uint8_t level, uint8_t mode, uint8_t team) {
        GlobalGameState* state = GlobalGameState::Instance();
        // Inside a void helper, a failed ASSERT only returns from the helper; the calling test
        // carries on.
        ASSERT_NE(state, nullptr);
        state->SetFlag(GameLogicView::FLAG_LEVEL, level);
        state->SetFlag(GameLogicView::FLAG_MODE, mode);
        state->SetFlag(GameLogicView::FLAG_TEAM, team);
    }

    static size_t TeamPlayers(HeadlessLogic& game, uint8_t team) {
        std::vector<GameLogicView::Player*> players;
        game.Logic().GetPlayerManager().GetTeamPlayers(players, team);
        return players.size();
    }

    // Joins the active and sleeping lists so that bodies at rest are counted as well; the boundary
    // walls are bodies without actors, so checking actors alone would miss them.
    static std::vector<std::shared_ptr<Physics::PhysBody>> WorldBodies(HeadlessLogic& game) {
        Physics::PhysWorld& world = game.Logic().GetPhysProc()->World();
        std::vector<std::shared_ptr<Physics::PhysBody>> bodies = world.ActiveBodies();
        bodies.insert(bodies.end(), world.SleepingBodies().begin(), world.SleepingBodies().end());
        return bodies;
    }
};

TEST_F(LevelStartTest, TheChosenLevelGetsGroundWallsFlagsAndFullTeams) {
    HeadlessLogic game;
    Choose(kQuickLevel, 0, 0);  // the fixture's own settings choose no level
    ASSERT_TRUE(game.StartGame());

    // The ground: the unit plane (half-extents 1, 0.5, 1) scaled by 16, top face at 0.
    ActorPtr ground;
    for (const auto& [id, actor] : game.Logic().GetActors()) {
        if (actor->IsOfType(GameLogicView::ActorTypes::Plane())) ground = actor;
    }
    ASSERT_TRUE(ground);
    // A half-height of 0.5 scaled by 16 is 8, so a centre at y -8 puts the top face at 0.
    EXPECT_EQ(ground->GetPosition().y, -8.0f);
    EXPECT_EQ(ground->GetExtents().x, 16.0f);

    // Four boundary walls, bodies only, their inner faces on the ground's edges.
    int walls = 0;
    for (const auto& body : WorldBodies(game)) {
        const Geometry::Vector3 p = body->GetPosition();
        const Geometry::Vector3 e = body->GetHalfExtents();
        // The walls are picked out by a half-height of 250; with their centre at y 250 they stand
        // from 0 up to 500.
        if (e.y != 250.0f) continue;
        ++walls;
        EXPECT_EQ(p.y, 250.0f);
        // An east or west wall has half-thickness 5 and is centred at x ±21, so its inner face is
        // at 21 - 5 = 16, the ground's edge; its half-depth of 16 spans the ground.
        if (e.x == 5.0f) {
            EXPECT_EQ(std::abs(p.x), 21.0f);
            EXPECT_EQ(e.z, 16.0f);
        } else {
            EXPECT_EQ(std::abs(p.z), 21.0f);
            EXPECT_EQ(e.x, 16.0f);
        }
    }
    EXPECT_EQ(walls, 4);

    const LevelTest::LevelSummary s = LevelTest::Summarise(game.Logic());
    EXPECT_EQ(s.flags[0], 3);
    EXPECT_EQ(s.flags[1], 3);
    EXPECT_EQ(s.blocks, 36);
    EXPECT_EQ(game.View().Count("LtVCapPtCreated"), 2u);
    EXPECT_EQ(TeamPlayers(game, 0), 2u);
    EXPECT_EQ(TeamPlayers(game, 1), 2u);

    // The players' team homes are the middle of their flags.
    const Geometry::Vector3 home = game.Logic().GetFlagMan().GetTeamFlagHome(0);
    // Only x and z are compared, so the heights of the two homes are not checked.
    const Geometry::Vector3& kept = game.Logic().GetPlayerManager().GetTeamHome(0);
    EXPECT_EQ(kept.x, home.x);
    EXPECT_EQ(kept.z, home.z);
    EXPECT_LT(home.x, 0.0f);  // team 0 holds the west
}

TEST_F(LevelStartTest, TheLocalPlayerCountsTowardsItsTeam) {
    HeadlessLogic game;
    Choose(kQuickLevel, 0, 0);
    // The local player joins team 0, yet that team still has the level's teamsize of 2: the player
    // takes one of the places instead of adding a third.
    ASSERT_TRUE(game.StartGame(0));
    EXPECT_EQ(TeamPlayers(game, 0), 2u);
    EXPECT_EQ(TeamPlayers(game, 1), 2u);
}

TEST_F(LevelStartTest, OutsideCaptureTheFlagNoPlayersOrFlagsAreAdded) {
    HeadlessLogic game;
    // Mode 1 still gets spawn points, bomb spawners and the same 36 blocks, but no players, flags
    // or capture points.
    Choose(kQuickLevel, 1, 0);
    ASSERT_TRUE(game.StartGame());
    EXPECT_EQ(game.Logic().GetPlayerManager().Count(), 0u);
    const LevelTest::LevelSummary s = LevelTest::Summarise(game.Logic());
    EXPECT_EQ(s.flags[0] + s.flags[1], 0);
    EXPECT_EQ(s.capturePoints[0] + s.capturePoints[1], 0);
    EXPECT_EQ(s.spawnPoints[0], 2);
    EXPECT_EQ(s.bombSpawners, 2);
    EXPECT_EQ(s.blocks, 36);
}

TEST_F(LevelStartTest, AChoiceWithoutALevelBuildsNothingAndSaysSo) {
    HeadlessLogic game;
    // Choice 7 has no level in levels.ini; StartGame still reports success but builds nothing.
    Choose(7, 0, 0);
    const LevelTest::LogWatch log;
    ASSERT_TRUE(game.StartGame());
    EXPECT_TRUE(game.Logic().GetActors().empty());
    EXPECT_TRUE(WorldBodies(game).empty());
    EXPECT_EQ(game.Logic().GetPlayerManager().Count(), 0u);
    EXPECT_TRUE(log.Saw("VumbaGameLogic::StartLevel: Levels/levels.ini: no level for choice 7"));
}

// A working folder of its own whose Levels/levels.ini names a level whose
// bitmap is broken; the game's other files are the shipped ones.
class BrokenLevelFolder {
public:
    // Members are made in order of declaration, so the temporary folder exists before the body
    // runs, and previous holds the working folder as it was when the object was created.
    BrokenLevelFolder() : previous(std::filesystem::current_path()) {
        for (const char* shared : {"Config", "Objects"}) {
            std::filesystem::create_directory_symlink(previous / shared, folder.Path() / shared);
        }
        std::filesystem::create_directory(folder.Path() / "Levels");
        // The file starts with the two signature bytes but has no valid headers after them.
        TestSupport::WriteTextFile(folder.File("Levels/broken.bmp"), "BM not really a bitmap");
        TestSupport::WriteTextFile(folder.File("Levels/palette.ini"), "[0]\n0 = 1\n");
        TestSupport::WriteTextFile(folder.File("Levels/levels.ini"),
                                   "[level0]\nloadLevel = Broken\n[Broken]\n"
                                   "groundPlaneScale = 20\nteamsize = 3\n"
                                   "BmpFile = Levels/broken.bmp\npalette = Levels/palette.ini\n");
        // The working folder changes last, so relative paths such as Levels/levels.ini now resolve
        // inside the temporary folder.
        std::filesystem::current_path(folder.Path());
    }
    // A destructor's body runs before its members are destroyed, so the old working folder is
    // restored before the temporary folder goes away.
    ~BrokenLevelFolder() { std::filesystem::current_path(previous); }

private:
    TestSupport::ScopedTempDir folder;
    std::filesystem::path previous;
};

TEST_F(LevelStartTest, ALevelThatCannotBeBuiltLeavesTheWorldEmptyAndTellsTheViewsWhy) {
    HeadlessLogic game;
    game.View().Listen("LtVLevelFailed");
    Choose(0, 0, 0);
    const LevelTest::LogWatch log;
    {
        const BrokenLevelFolder broken;
        ASSERT_TRUE(game.StartGame());
    }
    game.Frame();
    // No ground, walls, blocks or bots: nothing of the level was built.
    EXPECT_TRUE(game.Logic().GetActors().empty());
    EXPECT_TRUE(WorldBodies(game).empty());
    EXPECT_EQ(game.Logic().GetPlayerManager().Count(), 0u);
    EXPECT_TRUE(log.Saw("LevelBitmap::Load:"));
    const std::string fault = "level bitmap Levels/broken.bmp: ";
    EXPECT_TRUE(log.Saw("VumbaGameLogic::StartLevel: level choice 0 (\"Broken\") could not be "
                        "built: " + fault));
    // The views hear why, after the game's start.
    const auto* failed =
        game.View().Last<EventTypes::EventUpdateLevelFailedData>("LtVLevelFailed");
    ASSERT_NE(failed, nullptr);
    // rfind starting at position 0 can only match at the very start, so this checks that the fault
    // begins with the bitmap prefix and leaves the rest of the text free.
    EXPECT_EQ(failed->fault.rfind(fault, 0), 0u) << failed->fault;
    // The failure must be recorded after the start event, not before it.
    EXPECT_GT(game.View().IndexOf("LtVLevelFailed"), game.View().IndexOf("LtVStartGame"));
}

}  // namespace
