// The bots' grid follows the level as it stands, through the game's own logic
// and block manager: a block that leaves its place opens its own cells and no
// others, and a wall that still stands stays solid in the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/SearchSpace.h"
#include "AI/SearchSpaceAudit.h"
#include "events/CommandEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/Player.h"
#include "physics/PhysProc.h"
#include "tests/AI/BotMatch.h"
#include "tests/gamelogic/PlayerScene.h"

namespace AI {
namespace {

using GameLogicView::BlockDataPtr;
using GameLogicView::Testing::PlayerScene;
using Geometry::Vector3;

GridAudit Audit(GameLogicView::VumbaGameLogic& logic) {
    const AIMan* ai = AIMan::Get();
    EXPECT_NE(ai, nullptr);
    EXPECT_NE(logic.GetPhysProc(), nullptr);
    if (ai == nullptr || logic.GetPhysProc() == nullptr) return {};
    return AuditGrid(ai->GetSearchSpace(), logic.GetPhysProc()->World(), *logic.GetBlockMan());
}

// A scene of two walls on the production logic:
//   a column four blocks high with its lower corners at (9, 0..3, 10), and
//   a wall two high along x from 10 to 13, its near face at z = 14.
class WallScene {
public:
    WallScene() {
        for (int y = 0; y < 4; ++y) Wall(9, y, 10);
        for (int x = 10; x <= 13; ++x)
            for (int y = 0; y < 2; ++y) Wall(x, y, 14);
        player = scene.AddPlayer(0, Vector3{-40.0f, 300.0f, -40.0f});
        scene.MakeRoomInPouch(player);
        scene.game.Frame();
    }

    BlockDataPtr Wall(int x, int y, int z) {
        const BlockDataPtr block = scene.AddBlock(GameLogicView::ActorTypes::MasslessBox(),
                                                  Vector3{x + 0.5f, y + 0.5f, z + 0.5f});
        walls.push_back(block);
        places.push_back(block->GetActor()->GetPosition());
        return block;
    }
    GameLogicView::Player& Me() { return scene.GetPlayer(player); }
    // Stands the player at the point, looks along the view and takes the
    // block ahead.
    void PickUpFrom(const Vector3& at, const Vector3& view, bool squareToTheGrid = false) {
        Me().GetActor()->SetPosition(at);
        scene.Trigger(std::make_shared<EventTypes::EventHackActorView>(player, view));
        if (squareToTheGrid) Me().GetActor()->SetOrientation(Geometry::IdentityQuaternion);
        scene.Trigger(std::make_shared<EventTypes::EventCommandPickUpBlock>(player));
    }
    static bool Stands(const BlockDataPtr& block) {
        return block->GetState() == GameLogicView::kBlockPlaced;
    }

    PlayerScene scene;
    std::uint16_t player = 0;
    std::vector<BlockDataPtr> walls;
    std::vector<Vector3> places;  // where each wall block was placed
};

TEST(GridFollowsLevel, ABlockLeavingOpensItsOwnCellsAndTheWallsStaySolid) {
    struct Case {
        const char* name;
        std::size_t blocksLeaving;  // wall blocks that leave their place
        std::function<void(WallScene&)> act;
    } cases[] = {
        // The block is lifted over the head of a player who stands close to
        // the column, where the box of the pick-up reaches into the column.
        {"a loose block picked up beside a wall", 0,
         [](WallScene& s) {
             const BlockDataPtr loose =
                 s.scene.AddBlock(GameLogicView::ActorTypes::Box(), Vector3{10.5f, 0.5f, 11.5f});
             s.PickUpFrom(Vector3{10.3f, 0.9f, 10.5f}, Vector3{0.0f, -0.3f, 1.0f}, true);
             EXPECT_EQ(s.Me().GetHeldBlock(), loose);
         }},
        // The foot of the wall: the block above it falls with it.
        {"a wall block picked up", 2,
         [](WallScene& s) {
             s.PickUpFrom(Vector3{11.5f, 0.9f, 12.6f}, Vector3{0.0f, -0.4f, 1.0f});
             ASSERT_TRUE(s.Me().GetHeldBlock());
         }},
        {"a thrown block knocking a wall block loose", 2,
         [](WallScene& s) {
             const BlockDataPtr thrown = s.scene.AddThrownBlock(
                 s.player, Vector3{12.5f, 0.5f, 13.45f}, Vector3{0.0f, 0.0f, 12.0f});
             s.scene.Collide(s.walls[4 + 2 * 2]->GetId(), thrown->GetId(), 12.0f,
                             Vector3{0.0f, 0.0f, 1.0f});
         }},
        // Reaches the two blocks nearest it of each row, not the column.
        {"a bomb going off beside a wall", 4,
         [](WallScene& s) {
             GameLogicView::ActorCreateParams request;
             request.position = Vector3{15.0f, 0.5f, 14.5f};
             s.scene.Logic().MakeBombParams(request);
             request.velocity = Vector3{};
             GameLogicView::ActorPtr bomb;
             s.scene.Logic().CreateActor(request, bomb);
             ASSERT_TRUE(bomb);
             s.scene.Blocks().ExplodeBomb(s.scene.Blocks().GetBlockData(bomb->GetId()),
                                          GameLogicView::kNoActorId, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallScene s;
        const AIMan* ai = AIMan::Get();
        ASSERT_NE(ai, nullptr);
        const SearchSpace& grid = ai->GetSearchSpace();
        for (const BlockDataPtr& wall : s.walls)
            ASSERT_TRUE(grid.IsBlocked(wall->GetActor()->GetPosition()));

        c.act(s);
        s.scene.game.Frames(2);  // the logic's events reach the grid

        std::size_t left = 0;
        for (std::size_t i = 0; i < s.walls.size(); ++i) {
            const Vector3& cell = s.places[i];
            const bool stands = WallScene::Stands(s.walls[i]);
            left += stands ? 0 : 1;
            EXPECT_EQ(grid.IsBlocked(cell), stands)
                << "block at " << cell.x << ", " << cell.y << ", " << cell.z;
        }
        EXPECT_EQ(left, c.blocksLeaving);
        const GridAudit audit = Audit(s.scene.Logic());
        EXPECT_EQ(audit.openSolidCells, 0u);
        EXPECT_EQ(audit.standingBlocks, s.walls.size() - left);
    }
}

// A match's worth of pick-ups, throws, knocks and bombs on a level whose walls
// break: at no sampled moment does the grid show a standing block's cell open.
TEST(GridFollowsLevel, NoStandingBlockOpensInTheGridThroughAMatch) {
    constexpr std::uint8_t kCorridors = 1;
    Testing::BotMatch match(kCorridors, 1);
    ASSERT_TRUE(match.Started());
    std::size_t samples = 0, worst = 0;
    match.RunUntil(
        [&] {
            if (match.Game().FrameCount() % 50 != 0) return match.Victory();
            const GridAudit audit = Audit(match.Logic());
            ++samples;
            worst = std::max(worst, audit.openSolidCells);
            EXPECT_GT(audit.standingBlocks, 0u);
            return match.Victory() || audit.openSolidCells > 0;
        },
        90 * 1000);
    std::printf("%zu samples over %.1f s, %zu pick-ups: at most %zu open cells of standing blocks\n",
                samples, match.SimulatedMs() / 1000.0, match.Count("LtVUpdatePickUpBlock"), worst);
    EXPECT_EQ(worst, 0u);
    EXPECT_GT(match.Count("LtVUpdatePickUpBlock"), 20u);
}

}  // namespace
}  // namespace AI
