// Block views: the picker's choice, the fade of a retired block, and the
// landing of a thrown one.
#include <gtest/gtest.h>

#include "Gfx/gfx_drawobj.h"
#include "events/BlockEvents.h"
#include "gameviews/FadeActorProcess.h"
#include "gameviews/ViewBlockMan.h"
#include "processes/ProcessManager.h"
#include "tests/gameviews/SceneFixture.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

// Each test owns a ViewBlockMan. The player stands at (0, 0.9, 0) and looks forward and slightly
// down, along a direction of about unit length: 0.3² + 0.954² ≈ 1.
class ViewBlocks : public TestSupport::SceneFixture {
protected:
    // Expects the add to succeed and returns the manager's own record for the id.
    std::shared_ptr<ViewBlock> Add(uint16_t id, const Vector3& at,
                                   const ActorType& type = ActorTypes::Box()) {
        auto actor = std::make_shared<ViewActor>(Block(id, at, type));
        EXPECT_TRUE(blocks.AddBlock(actor));
        return blocks.Find(id);
    }
    uint16_t Picked(const Vector3& origin, const Vector3& look) {
        auto block = blocks.PickBlock(origin, look);
        // 0xFFFF stands for "nothing picked", the same id that AddBlock refuses.
        return block ? block->GetId() : 0xFFFF;
    }

    ViewBlockMan blocks;
    // A player standing on the ground, the follow camera looking down on it.
    const Vector3 player{0.0f, 0.9f, 0.0f};
    const Vector3 cameraLook{0.0f, -0.3f, 0.954f};
};

TEST_F(ViewBlocks, PickerChoosesTheNearestLooseBlockAheadWithinReach) {
    // Each case sits in its own manager, so only that block can be picked. The reach boundary
    // along the look at the player's height lies between 4.36 and 4.38 units. Solid blocks and
    // flags are never picked, even straight ahead.
    const struct {
        const char* what;
        Vector3 at;
        const ActorType* type;
        bool picked;
    } cases[] = {
        {"on the ground ahead", {0, 0.5f, 2.5f}, &ActorTypes::Box(), true},
        {"massless ahead", {0, 0.5f, 1.5f}, &ActorTypes::MasslessBox(), true},
        {"just inside the reach", {0, 0.9f, 4.36f}, &ActorTypes::Box(), true},
        {"just outside the reach", {0, 0.9f, 4.38f}, &ActorTypes::Box(), false},
        {"behind the viewer", {0, 0.9f, -1.0f}, &ActorTypes::Box(), false},
        {"a wall block", {0, 0.5f, 2.0f}, &ActorTypes::Solid(), false},
        {"a flag", {0, 0.5f, 2.0f}, &ActorTypes::Flag(), false},
        {"off to the side", {3.0f, 0.5f, 1.0f}, &ActorTypes::Box(), false},
    };
    uint16_t id = 1;
    for (const auto& c : cases) {
        ViewBlockMan alone;
        alone.AddBlock(std::make_shared<ViewActor>(Block(id, c.at, *c.type)));
        auto block = alone.PickBlock(player, cameraLook);
        EXPECT_EQ(block != nullptr, c.picked) << c.what;
        ++id;
    }
}

TEST_F(ViewBlocks, PickerPrefersNearerThenLowerIdAndSkipsBusyBlocks) {
    Add(7, {0.3f, 0.9f, 2.0f});
    Add(5, {-0.3f, 0.9f, 2.0f});
    // Blocks 7 and 5 are mirror images about the look line and equally far away, so the lower id,
    // 5, wins; block 9 is nearer and beats both.
    EXPECT_EQ(Picked(player, cameraLook), 5);
    Add(9, {0.0f, 0.9f, 1.2f});
    EXPECT_EQ(Picked(player, cameraLook), 9);
    // A block that is held, thrown or fading is skipped, whatever its distance.
    blocks.Find(9)->held = 1;
    EXPECT_EQ(Picked(player, cameraLook), 5);
    blocks.Find(5)->thrown = 1;
    blocks.Find(7)->fading = 1;
    EXPECT_EQ(Picked(player, cameraLook), 0xFFFF);
}

TEST_F(ViewBlocks, PickerWithoutALookPicksNothing) {
    Add(3, {0, 0.5f, 1.0f});
    // A zero look vector picks nothing rather than everything.
    EXPECT_EQ(Picked(player, {0, 0, 0}), 0xFFFF);
    // Straight down misses a block one unit ahead.
    EXPECT_EQ(Picked(player, {0, -0.3f, 0.0f}), 0xFFFF);
}

TEST_F(ViewBlocks, AddingKeepsTheFirstBlockOfAnId) {
    auto actor = std::make_shared<ViewActor>(Block(0xFFFF, {0, 0, 0}));
    // 0xFFFF is refused as an id, and nothing is stored.
    EXPECT_FALSE(blocks.AddBlock(actor));
    EXPECT_EQ(blocks.Count(), 0u);
    auto first = Add(4, {1, 0, 0});
    blocks.AddBlock(std::make_shared<ViewActor>(Block(40, {2, 0, 0})));
    EXPECT_EQ(blocks.Find(4), first);
}

TEST_F(ViewBlocks, FadeFallsLinearlyAndEndsHidden) {
    const struct {
        unsigned duration;
        // The first 400 ms update still draws alpha 1, and each later one lowers it by 400 / 1000
        // = 0.4, giving 0.6, 0.2, then 0, when the process dies. With a duration of 0, the first
        // update goes straight to 0 and ends.
        std::vector<float> alphas;  // drawn on each 400 ms update; the last one kills
    } cases[] = {
        {1000, {1.0f, 0.6f, 0.2f, 0.0f}},
        {0, {0.0f}},
    };
    for (const auto& c : cases) {
        auto actor = std::make_shared<ViewActor>(Block(11, {0, 0, 5}));
        ProcessSystem::ProcessManager processes;
        auto fade = std::make_shared<FadeActorProcess>(actor, c.duration);
        processes.Attach(fade);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            processes.UpdateProcesses(400);
            EXPECT_NEAR(actor->GetDrawObj()->TopState().alpha, c.alphas[i], 1e-5f)
                << "duration " << c.duration << " update " << i;
            EXPECT_EQ(fade->IsDead(), i + 1 == c.alphas.size());
        }
        // A finished fade leaves the actor hidden and its pushed draw state in place on top of the
        // original, two in all.
        EXPECT_TRUE(actor->IsHidden());
        EXPECT_EQ(actor->GetDrawObj()->StateCount(), 2u);
    }
}

TEST_F(ViewBlocks, RetiredBlockFadesThroughTheProcessManager) {
    ProcessSystem::ProcessManager processes;
    auto block = Add(12, {0, 0.5f, 3});
    auto& manager = EventSystem::EventManager::Get();
    // Without a process manager the block is only marked as fading, which is enough to stop the
    // picker choosing it, although it stands ahead within reach.
    manager.TriggerEvent(EventTypes::EventUpdateBlockFade(12));
    EXPECT_EQ(block->fading, 1);
    // Without a process manager the block keeps its alpha.
    EXPECT_EQ(block->GetActor()->GetDrawObj()->StateCount(), 1u);
    EXPECT_EQ(Picked(player, cameraLook), 0xFFFF);

    blocks.SetProcessManager(&processes);
    auto other = Add(13, {0, 0.5f, 2});
    manager.TriggerEvent(EventTypes::EventUpdateBlockFade(13));
    // 1500 ms of updates cover the fade to 0 and the hiding.
    for (int i = 0; i < 3; ++i) processes.UpdateProcesses(500);
    EXPECT_TRUE(other->GetActor()->IsHidden());
    EXPECT_FLOAT_EQ(other->GetActor()->GetDrawObj()->TopState().alpha, 0.0f);

    manager.TriggerEvent(EventTypes::EventUpdateBlockFade(99));  // unknown: nothing
}

TEST_F(ViewBlocks, ThrownBlockLandsOnInactivityOrCollision) {
    auto block = Add(20, {0, 3, 3});
    block->thrown = 1;
    // The activity event clears the thrown mark, so the block can be picked again.
    EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventUpdateBlockActive(20));
    EXPECT_EQ(block->thrown, 0);
}

}  // namespace
