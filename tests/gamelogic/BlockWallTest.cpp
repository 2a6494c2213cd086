// Walls: a taken block brings down what rested on it alone, one detach event
// per freed block; a second support or a solid block keeps a block standing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "events/BlockEvents.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

// Each test builds its wall at its own x and z coordinates in the shared scene.
class BlockWallTest : public ::testing::Test {
protected:
    // A placed unit block whose lower corner is the cell (x, y, z).
    BlockDataPtr Wall(int x, int y, int z, const ActorType& type = ActorTypes::MasslessBox()) {
        // Adds 0.5 to each coordinate to get the centre. So Wall(10, 1, 10) sits at (10.5, 1.5,
        // 10.5), with its bottom face on top of Wall(10, 0, 10).
        return scene.AddBlock(type, Geometry::Vector3{x + 0.5f, y + 0.5f, z + 0.5f});
    }

    // Runs one frame so that queued detach events reach the view, then collects their actor ids; a
    // second detach of the same id fails the test. The view is not cleared, so a later call also
    // returns ids detached earlier.
    std::set<uint16_t> Detached() {
        scene.game.Frame();
        std::set<uint16_t> ids;
        for (const auto* detach :
             scene.View().All<EventTypes::EventUpdateDetachBlockData>("LtVUpdateDetachBlock")) {
            EXPECT_TRUE(ids.insert(detach->actorId).second) << "detached twice";
        }
        return ids;
    }

    PlayerScene scene;
};

TEST_F(BlockWallTest, PickingTheBottomOfAColumnBringsDownWhatRestedOnIt) {
    const BlockDataPtr bottom = Wall(10, 0, 10);
    const BlockDataPtr middle = Wall(10, 1, 10);
    const BlockDataPtr top = Wall(10, 2, 10);
    const BlockDataPtr beside = Wall(11, 0, 10);
    const BlockDataPtr onBeside = Wall(11, 1, 10);

    // The player is first placed high up, given room in its pouch, and one frame runs before the
    // record is cleared. Only the pick-up's events are then recorded before it moves beside the
    // column.
    const uint16_t id = scene.AddPlayer(0, Geometry::Vector3{10.5f, 300.0f, 8.5f});
    scene.MakeRoomInPouch(id);
    scene.game.Frame();
    scene.View().Clear();
    // Standing beside the column, looking at its foot.
    scene.GetPlayer(id).GetActor()->SetPosition(Geometry::Vector3{10.5f, 0.5f, 8.5f});
    // From (10.5, 0.5, 8.5), looking along +z and slightly down aims at the column's foot at z
    // 10.5.
    scene.Trigger(
        std::make_shared<EventTypes::EventHackActorView>(id, Geometry::Vector3{0.0f, -0.3f, 1.0f}));
    scene.Trigger(std::make_shared<EventTypes::EventCommandPickUpBlock>(id));

    ASSERT_EQ(scene.GetPlayer(id).GetHeldBlock(), bottom);
    // Taking the bottom frees the two blocks stacked on it. beside and onBeside stay placed
    // because onBeside rests on beside, not on the column.
    EXPECT_EQ(Detached(), (std::set<uint16_t>{bottom->GetId(), middle->GetId(), top->GetId()}));
    EXPECT_EQ(middle->GetState(), kBlockFree);
    EXPECT_EQ(top->GetState(), kBlockFree);
    EXPECT_EQ(bottom->GetState(), kBlockHeld);
    EXPECT_EQ(beside->GetState(), kBlockPlaced);
    EXPECT_EQ(onBeside->GetState(), kBlockPlaced);
    EXPECT_EQ(scene.Blocks().GetPlacedBlocks().count(middle->GetId()), 0u);
    // The support search leaves no block marked visited once it has finished.
    for (const BlockDataPtr& block : {bottom, middle, top, beside})
        EXPECT_FALSE(block->IsVisited());
}

TEST_F(BlockWallTest, DoubleSupportHolds) {
    const BlockDataPtr left = Wall(20, 0, 20);
    const BlockDataPtr right = Wall(21, 0, 20);
    // A two-wide block across both.
    const BlockDataPtr bridge =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{21.0f, 1.5f, 20.5f},
                       Testing::kUnitBlockState, kNeutralTeam, Geometry::Vector3{2.0f, 1.0f, 1.0f});

    scene.Blocks().TakeFromUnit(left);
    EXPECT_EQ(Detached(), std::set<uint16_t>{left->GetId()});
    EXPECT_EQ(bridge->GetState(), kBlockPlaced);

    scene.Blocks().TakeFromUnit(right);
    // left is listed again because the view still holds the first call's event. Only when right
    // goes too does the bridge lose its last support.
    EXPECT_EQ(Detached(), (std::set<uint16_t>{left->GetId(), right->GetId(), bridge->GetId()}));
    EXPECT_EQ(bridge->GetState(), kBlockFree);
}

TEST_F(BlockWallTest, SolidAlwaysSupportsAndNeverFalls) {
    const BlockDataPtr solid = Wall(30, 0, 30, ActorTypes::Solid());
    const BlockDataPtr taken = Wall(31, 0, 30);
    // This bridge spans the solid block at x 30 and the taken one at x 31, so the solid alone
    // carries it once taken is gone.
    const BlockDataPtr bridge =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{31.0f, 1.5f, 30.5f},
                       Testing::kUnitBlockState, kNeutralTeam, Geometry::Vector3{2.0f, 1.0f, 1.0f});
    const BlockDataPtr onBridge = Wall(30, 2, 30);

    scene.Blocks().TakeFromUnit(taken);
    EXPECT_EQ(Detached(), std::set<uint16_t>{taken->GetId()});
    EXPECT_EQ(bridge->GetState(), kBlockPlaced);
    // A solid block is never split off.
    scene.Blocks().SplitUnit(solid);
    EXPECT_EQ(solid->GetState(), kBlockPlaced);
    EXPECT_EQ(onBridge->GetState(), kBlockPlaced);
}

TEST_F(BlockWallTest, FacesThatDoNotMeetExactlyDoNotCarry) {
    const BlockDataPtr bottom = Wall(40, 0, 40);
    // A centre at 1.75 puts this block's bottom face at 1.25, not on the bottom block's top face
    // at 1. It is not carried and stays placed when that block is taken.
    const BlockDataPtr floating =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{40.5f, 1.75f, 40.5f});
    scene.Blocks().TakeFromUnit(bottom);
    EXPECT_EQ(Detached(), std::set<uint16_t>{bottom->GetId()});
    EXPECT_EQ(floating->GetState(), kBlockPlaced);
}

TEST_F(BlockWallTest, TallColumnFallsWhole) {
    // Deep enough that a search that recursed once per block would be deep.
    constexpr int kHeight = 90;
    std::vector<BlockDataPtr> column;
    for (int y = 0; y < kHeight; ++y) column.push_back(Wall(50, y, 50));
    scene.Blocks().TakeFromUnit(column.front());
    // The count includes the taken block itself, and no placed block remains afterwards.
    EXPECT_EQ(Detached().size(), static_cast<size_t>(kHeight));
    for (const BlockDataPtr& block : column) EXPECT_FALSE(block->IsVisited());
    EXPECT_TRUE(scene.Blocks().GetPlacedBlocks().empty());
}

}  // namespace
}  // namespace GameLogicView
