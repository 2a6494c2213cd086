// Player views: the carried stack and its animations, the player manager's
// death and spawn sequences, the invincibility flicker and the countdown.
#include <gtest/gtest.h>

#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawobjactoranimated.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewHud.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "processes/ProcessManager.h"
#include "tests/gameviews/SceneFixture.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

class ViewPlayers : public TestSupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Copies the current tunables and overrides only the values these tests depend on: a pouch
        // of 5, a 2500 ms respawn delay, 1000 ms of invincibility and 100 ms for each of the two
        // dead-body fade timings.
        ViewTunables tunables = ViewTunables::Get();
        tunables.pouchSize = 5;
        tunables.respawnDelayMs = 2500;
        tunables.invincibleMs = 1000;
        tunables.deadPlayerDelayFadeTimeMs = 100;
        tunables.deadPlayerFadeTimeMs = 100;
        ViewTunables::Override(tunables);
        // The listener is registered under the fixture's effects registry, so it stays only as
        // long as the fixture; each created effect's record name is appended so a test can count
        // effects by name.
        EventSystem::EventManager::Get().AddListener(
            EventTypes::EventCreateEffect::StaticType(), &effects,
            [this](const EventSystem::IEvent& event) {
                effectNames.push_back(
                    static_cast<const EventTypes::EventCreateEffect&>(event).GetRecord()->name);
                return false;
            });
    }

    std::shared_ptr<ViewActor> MakePlayer(uint16_t id, uint8_t team) {
        return std::make_shared<ViewActor>(Player(id, team));
    }
    // The block is placed at {2, 0.5, 0}; the returned pointer is the ViewBlock that the block
    // manager made for that id, found again by id.
    std::shared_ptr<ViewBlock> MakeBlock(uint16_t id) {
        blocks.AddBlock(std::make_shared<ViewActor>(Block(id, {2.0f, 0.5f, 0.0f})));
        return blocks.Find(id);
    }
    // Reads the index of the animation entry now playing, which the tests compare with the
    // ViewPlayer ANIM_ constants.
    static int Current(const ViewPlayer& player) {
        return player.GetActor()->GetAnimated()->GetCurrentEntry().index;
    }
    static void Trigger(const EventSystem::IEvent& event) {
        EventSystem::EventManager::Get().TriggerEvent(event);
    }
    // first and last name the starting block ids that the spawn event carries; the spawn test
    // below passes 20 and 22, and every spawn here is at {0, 0.9, 0} with no turn.
    static void Spawn(uint16_t id, uint16_t first = 1, uint16_t last = 0) {
        Trigger(EventTypes::EventUpdateActorSpawn(id, 0, first, last, {0, 0.9f, 0},
                                                  Geometry::IdentityQuaternion));
    }
    static void Die(uint16_t id, uint16_t killer = 0xFFFF) {
        Trigger(EventTypes::EventUpdateActorDeath(id, killer, {1, 0, 0}, {0, 0, 0}));
    }

    ViewBlockMan blocks;
    ProcessSystem::ProcessManager processes;
    EventSystem::EventRegistry effects;
    std::vector<std::string> effectNames;
};

TEST_F(ViewPlayers, CarriedStackThroughTakesThrowsDeathAndSpawn) {
    auto player = ViewPlayer::Create(MakePlayer(1, 0));
    EXPECT_EQ(Current(*player), ViewPlayer::ANIM_IDLE);
    // Three blocks are taken in order; the last one taken ends up in the hand and the earlier two
    // are carried, with 11 on top of the carried stack.
    std::shared_ptr<ViewBlock> taken[3] = {MakeBlock(10), MakeBlock(11), MakeBlock(12)};
    for (auto& block : taken) {
        block->HeldLook(true);
        player->TakeBlock(block);
    }
    EXPECT_EQ(Current(*player), ViewPlayer::ANIM_CARRY);
    EXPECT_EQ(player->GetHandBlock(), taken[2]);
    ASSERT_EQ(player->GetCarried().size(), 2u);
    EXPECT_EQ(player->GetCarried().back(), taken[1]);
    // Put away: the held look and an empty state on top.
    EXPECT_EQ(taken[0]->GetActor()->GetDrawObj()->StateCount(), 3u);

    // Each step throws the hand's block and shows the next. The hand goes 11, then 10, then
    // nothing. The carry animation holds while any block is in the hand and falls back to idle
    // only once the hand is empty.
    const struct {
        std::shared_ptr<ViewBlock> hand;
        size_t carried;
        int current;
    } throws[] = {{taken[1], 1, ViewPlayer::ANIM_CARRY},
                  {taken[0], 0, ViewPlayer::ANIM_CARRY},
                  {nullptr, 0, ViewPlayer::ANIM_IDLE}};
    for (const auto& step : throws) {
        player->GetHandBlock()->ThrownLook(0);
        player->ShowNextBlock();
        EXPECT_EQ(player->GetHandBlock(), step.hand);
        EXPECT_EQ(player->GetCarried().size(), step.carried);
        EXPECT_EQ(Current(*player), step.current);
    }
    // After all three throws, each block has dropped its held look, been thrown exactly once and
    // is back to a single draw state.
    for (auto& block : taken) {
        EXPECT_EQ(block->held, 0);
        EXPECT_EQ(block->thrown, 1);
        EXPECT_EQ(block->GetActor()->GetDrawObj()->StateCount(), 1u);
    }

    // Death drops the hand and the stack; the spawn brings the player back.
    std::shared_ptr<ViewBlock> again[2] = {MakeBlock(13), MakeBlock(14)};
    for (auto& block : again) {
        block->HeldLook(false);
        player->TakeBlock(block);
    }
    // The death look drops both the hand and the carried stack, and each dropped block loses its
    // held look and extra state.
    player->OnDeathLook();
    EXPECT_TRUE(player->IsDead());
    EXPECT_FALSE(player->GetHandBlock());
    EXPECT_TRUE(player->GetCarried().empty());
    for (auto& block : again) {
        EXPECT_EQ(block->held, 0);
        EXPECT_EQ(block->GetActor()->GetDrawObj()->StateCount(), 1u);
    }
    // While dead, FloatStep leaves the position where it was even though a new base was set.
    const Vector3 before = player->GetActor()->GetPosition();
    player->SetBasePosition({5, 5, 5});
    player->FloatStep(0.5f);
    EXPECT_TRUE(Geometry::Equal(player->GetActor()->GetPosition(), before));
    player->OnSpawnReset();
    player->FloatStep(0.0f);
    EXPECT_FALSE(player->IsDead());
    // After the spawn reset, a zero-time float step puts the player at base y 5 plus 0.35, giving
    // 5.35.
    EXPECT_NEAR(player->GetActor()->GetPosition().y, 5.35f, 1e-5f);
}

// The expected block height is base y 2, plus the same 0.35 as above, plus the block's half-height
// after its turn, plus a further 2.0. Upright, the half-height is 1.0, so the block sits at 5.35.
// Turned 90 degrees about x, the z half-extent of 0.5 stands upright, so the block sits at 4.85.
TEST_F(ViewPlayers, HandBlockSitsAboveTheHeadByItsTurnedHeight) {
    auto player = ViewPlayer::Create(MakePlayer(1, 1));
    ViewActorDesc tall = Block(30, {0, 0, 0});
    tall.halfExtents = {0.5f, 1.0f, 0.5f};
    const struct {
        Geometry::Quaternion turn;
        float lift;
    } cases[] = {{Geometry::IdentityQuaternion, 1.0f},
                 {Geometry::QuatFromAxisAngle({1, 0, 0}, 1.5707963f), 0.5f}};
    for (const auto& c : cases) {
        tall.orientation = c.turn;
        blocks.AddBlock(std::make_shared<ViewActor>(tall));
        auto block = blocks.Find(30);
        player->TakeBlock(block);
        player->SetBasePosition({1, 2, 3});
        player->FloatStep(0.0f);
        EXPECT_NEAR(block->GetActor()->GetPosition().y, 2.0f + 0.35f + c.lift + 2.0f, 1e-5f);
        // The block is erased and the hand cleared so the next case can add id 30 again with its
        // new orientation.
        blocks.Erase(30);
        player->ClearHand();
    }
}

class ViewPlayerManager : public ViewPlayers {
protected:
    void SetUp() override {
        ViewPlayers::SetUp();
        // The manager gets no HUD here; the countdown display only records the seconds it is asked
        // to show.
        manager = std::make_unique<ViewPlayerMan>(&blocks, nullptr, &processes);
        manager->SetCountdownDisplay([this](int seconds) { shown.push_back(seconds); });
    }
    void TearDown() override {
        // The manager is destroyed before the base teardown runs, so it goes while the fixture's
        // scene is still set up.
        manager.reset();
        ViewPlayers::TearDown();
    }
    size_t States(uint16_t id) {
        return manager->FindPlayer(id)->GetActor()->GetDrawObj()->StateCount();
    }

    std::unique_ptr<ViewPlayerMan> manager;
    std::vector<int> shown;
};

TEST_F(ViewPlayerManager, InterruptedInvincibilityLeavesOneState) {
    manager->AddPlayer(1, MakePlayer(1, 0));
    const size_t base = States(1);
    // A spawn adds one state for the invincibility flicker, and a second spawn leaves the count
    // unchanged rather than stacking another state.
    Spawn(1);
    EXPECT_EQ(States(1), base + 1);
    Spawn(1);  // the second spawn's flicker replaces the first
    EXPECT_EQ(States(1), base + 1);
    processes.UpdateProcesses(300);
    // Dying 300 ms into the invincibility removes the flicker's state.
    Die(1);
    EXPECT_EQ(States(1), base);
    // The body fades after its delay; the respawn undoes the fade.
    processes.UpdateProcesses(150);
    // With 300 ms gone since the death, past the 100 ms delay plus the 100 ms fade, the fade's
    // state is present.
    processes.UpdateProcesses(150);
    EXPECT_EQ(States(1), base + 1);
    Spawn(1);
    EXPECT_EQ(States(1), base + 1);
    // After 1200 ms, past the 1000 ms invincibility, only the base states remain and the top state
    // is fully opaque.
    for (int i = 0; i < 12; ++i) processes.UpdateProcesses(100);
    EXPECT_EQ(States(1), base);
    EXPECT_FLOAT_EQ(manager->FindPlayer(1)->GetActor()->GetDrawObj()->TopState().alpha, 1.0f);
}

TEST_F(ViewPlayerManager, LocalDeathCountsDownTheRespawn) {
    manager->AddPlayer(1, MakePlayer(1, 0));
    manager->AddPlayer(2, MakePlayer(2, 1));
    manager->SetLocalPlayer(1, 0);
    // A death that is not the local player's shows no countdown, even after 3000 ms, but it does
    // hide the dead player's actor.
    Die(2, 1);
    for (int i = 0; i < 30; ++i) processes.UpdateProcesses(100);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(manager->FindPlayer(2)->GetActor()->IsHidden());

    Die(1, 2);
    // Clearing here leaves only effects recorded from this point on in the count checked below.
    effectNames.clear();
    Drain();
    for (int i = 0; i < 30; ++i) {
        processes.UpdateProcesses(100);
        Drain();
    }
    // Over 3000 ms, which covers the 2500 ms respawn delay, the local death shows the seconds 3, 2
    // and 1 in that order and creates the SpawnCountdown effect twice.
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(std::count(effectNames.begin(), effectNames.end(), "SpawnCountdown"), 2);
}

TEST_F(ViewPlayerManager, SpawnGivesTheStartingBlocksOnceTheirViewsExist) {
    manager->AddPlayer(1, MakePlayer(1, 0));
    MakeBlock(20);
    // Only block 20 exists when the spawn names 20 to 22. The hand stays on 20 until all three
    // views exist, even after 22 appears. Once 21 arrives, the last id, 22, is in the hand and the
    // other two are carried.
    Spawn(1, 20, 22);
    processes.UpdateProcesses(16);
    EXPECT_EQ(manager->FindPlayer(1)->GetHandBlock(), blocks.Find(20));
    MakeBlock(22);
    processes.UpdateProcesses(16);
    EXPECT_EQ(manager->FindPlayer(1)->GetHandBlock(), blocks.Find(20));
    MakeBlock(21);
    processes.UpdateProcesses(16);
    EXPECT_EQ(manager->FindPlayer(1)->GetHandBlock(), blocks.Find(22));
    EXPECT_EQ(manager->FindPlayer(1)->GetCarried().size(), 2u);
}

// The pouch the HUD shows, as the manager tells it.
class PouchHud : public IViewHud {
public:
    // Records the ids in the order the manager adds them, so the vector's back matches the hand.
    void PouchAddBlock(const std::shared_ptr<ViewBlock>& block) override {
        pouch.push_back(block->GetId());
    }
    void PouchRemoveLastBlock() override {
        if (!pouch.empty()) pouch.pop_back();
    }
    void PouchClear() override { pouch.clear(); }

    std::vector<uint16_t> pouch;  // the last one is the block in the hand
};

TEST_F(ViewPlayerManager, HeldBlocksRebuildTheHandAndPouchOfEveryPlayerTheLocalOnesHudToo) {
    PouchHud hud;
    // This replaces the fixture's manager with one that has a HUD. No countdown display is set on
    // this one.
    manager = std::make_unique<ViewPlayerMan>(&blocks, &hud, &processes);
    manager->AddPlayer(1, MakePlayer(1, 0));
    manager->AddPlayer(2, MakePlayer(2, 0));
    manager->SetLocalPlayer(1, 0);
    for (uint16_t id = 30; id < 36; ++id) MakeBlock(id);
    // The hand's block, then the pouch from its top down.
    const auto Held = [](std::vector<uint16_t> ids) {
        EventTypes::HeldBlockIds slots;
        slots.fill(0xFFFF);
        std::copy(ids.begin(), ids.end(), slots.begin());
        return slots;
    };
    // The HUD pouch is the slots reversed: slots {30, 31, 32} put 30 in the hand and show {32, 31,
    // 30}, so the hand's block is last. Player 2's record changes only player 2's hand and leaves
    // the HUD at {34, 33}.
    const struct {
        const char* what;
        uint16_t player;
        std::vector<uint16_t> slots;
        uint16_t hand;
        std::vector<uint16_t> hudPouch;  // oldest first
    } cases[] = {
        {"the local player's own record, as a joining client gets it", 1, {30, 31, 32}, 30,
         {32, 31, 30}},
        {"a second record replaces the first", 1, {33, 34}, 33, {34, 33}},
        {"another player's leaves the HUD alone", 2, {35, 32}, 35, {34, 33}},
    };
    for (const auto& c : cases) {
        Trigger(EventTypes::EventUpdateHeldBlocks(c.player, Held(c.slots)));
        const auto player = manager->FindPlayer(c.player);
        ASSERT_TRUE(player->GetHandBlock()) << c.what;
        EXPECT_EQ(player->GetHandBlock()->GetId(), c.hand) << c.what;
        // Every slot but the hand's is carried, so the carried count is one less than the number
        // of ids given.
        EXPECT_EQ(player->GetCarried().size(), c.slots.size() - 1) << c.what;
        EXPECT_EQ(hud.pouch, c.hudPouch) << c.what;
    }
    // Drawn above the local player's head in the held look, as a picked
    // block is.
    const auto local = manager->FindPlayer(1);
    // A block put in the hand by a held-blocks record has the held look, one held count and two
    // draw states, as a picked block does.
    EXPECT_EQ(blocks.Find(33)->held, 1);
    EXPECT_EQ(blocks.Find(33)->GetActor()->GetDrawObj()->StateCount(), 2u);
    local->SetBasePosition({4, 1, 4});
    local->FloatStep(0.0f);
    // With base {4, 1, 4}, the block ends up over the player's x and more than 2 above the base y.
    EXPECT_GT(blocks.Find(33)->GetActor()->GetPosition().y, 3.0f);
    EXPECT_NEAR(blocks.Find(33)->GetActor()->GetPosition().x, 4.0f, 1e-5f);

    // A throw takes the hand's block off the HUD and brings the pouch's top up.
    Trigger(EventTypes::EventUpdateThrowBlock(1, 33, 34, {4, 1, 4}, {0, 0, 1}));
    EXPECT_EQ(blocks.Find(33)->thrown, 1);
    EXPECT_EQ(blocks.Find(33)->GetActor()->GetDrawObj()->StateCount(), 1u);
    ASSERT_TRUE(local->GetHandBlock());
    EXPECT_EQ(local->GetHandBlock()->GetId(), 34);
    EXPECT_EQ(hud.pouch, (std::vector<uint16_t>{34}));
}

}  // namespace
