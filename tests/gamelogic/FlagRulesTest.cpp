// The flag rules in scenes on the headless logic: leaving home, grabbing,
// dropping, recovery, the respawn timer and capture, checked from what the
// logic tells its views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/FlagSettings.h"
#include "gamelogic/ScoreMan.h"
#include "tests/gamelogic/FlagScene.h"

namespace GameLogicView {
namespace {

using EventTypes::EventUpdateFlagCapturedData;
using EventTypes::EventUpdateFlagDroppedData;
using EventTypes::EventUpdateFlagGrabbedData;
using EventTypes::EventUpdateFlagRecoveredData;
using Testing::FlagScene;

// Home of the team-0 flag that SetUp adds for every test here.
const Geometry::Vector3 kAngelHome{20.0f, 1.5f, 0.0f};

Geometry::Vector3 Offset(const Geometry::Vector3& base, float x, float y, float z) {
    return Geometry::Add(base, Geometry::Vector3{x, y, z});
}

class FlagRulesTest : public ::testing::Test {
protected:
    // The flag distances are squared, and each scene below is laid out for 10; SetUp stops if any
    // of them differs.
    void SetUp() override {
        // The scenes below are laid out for the shipped squared distances.
        const FlagDistances distances = FlagDistances::Read();
        ASSERT_EQ(distances.pickUpDistance, 10);
        ASSERT_EQ(distances.captureDistance, 10);
        ASSERT_EQ(distances.respawnDistance, 10);
        flag = scene.AddFlag(0, kAngelHome);
    }

    // Valid only while the flag is still in the scene; after a capture FindFlag returns null.
    Flag& TheFlag() { return *scene.FindFlag(flag); }

    // A team-1 player takes the flag at home.
    uint16_t GrabbedByRunner() {
        // One unit along x is a squared distance of 1, well within 10, so a single frame is enough
        // for the grab.
        const uint16_t runner = scene.AddPinnedPlayer(1, Offset(kAngelHome, 1.0f, 0.0f, 0.0f));
        scene.game.Frame();
        EXPECT_EQ(TheFlag().GetState(), kFlagCarried);
        return runner;
    }

    FlagScene scene;
    uint16_t flag = kNoActorId;
};

TEST_F(FlagRulesTest, FlagLeavesHomeOnlyBeyondTheDistanceAcrossTheGround) {
    struct Case {
        Geometry::Vector3 offset;
        bool dropped;
    };
    // Only the distance across the ground counts, squared, and it must exceed 10: 3 squared is 9
    // and stays, 1 + 9 = 10 stays, a 40-unit lift adds nothing, and 3.2 squared, 10.24, drops. The
    // cases run one after another on the same flag, so only the last one drops it.
    const Case cases[] = {
        {{3.0f, 0.0f, 0.0f}, false},   // 9
        {{1.0f, 0.0f, 3.0f}, false},   // exactly 10
        {{0.0f, 40.0f, 0.0f}, false},  // straight up
        {{3.2f, 0.0f, 0.0f}, true},    // 10.24
    };
    for (const Case& c : cases) {
        scene.MoveFlag(flag, Offset(kAngelHome, c.offset.x, c.offset.y, c.offset.z));
        scene.game.Frames(2);
        EXPECT_EQ(scene.View().Count("LtVFlagDropped"), c.dropped ? 1u : 0u) << c.offset.x;
        EXPECT_EQ(TheFlag().GetState(), c.dropped ? kFlagDropped : kFlagHome);
    }
    const auto* drop = scene.View().Last<EventUpdateFlagDroppedData>("LtVFlagDropped");
    ASSERT_NE(drop, nullptr);
    // A flag that leaves home by distance is dropped by no player, under kNeutralTeam, and its
    // respawn timer starts.
    EXPECT_EQ(drop->playerId, kNoActorId);
    EXPECT_EQ(drop->playerTeam, kNeutralTeam);
    EXPECT_EQ(drop->flagId, flag);
    EXPECT_EQ(drop->flagTeam, 0);
    EXPECT_TRUE(TheFlag().HasPendingRespawn());
}

TEST_F(FlagRulesTest, OnlyTheOtherTeamGrabsAndOnlyWithinTheDistance) {
    // The defender is only 0.5 from the flag but is on the flag's team, so it never grabs.
    const uint16_t defender = scene.AddPinnedPlayer(0, Offset(kAngelHome, 0.5f, 0.0f, 0.0f));
    const uint16_t runner = scene.AddPinnedPlayer(1, Offset(kAngelHome, 1.0f, 0.0f, 3.0f));
    scene.game.Frames(2);  // squared distance exactly 10
    EXPECT_EQ(scene.View().Count("LtVFlagGrabbed"), 0u);
    EXPECT_EQ(TheFlag().GetState(), kFlagHome);

    // 1 + 2.9 squared = 9.41, now within 10, so the runner grabs.
    scene.Pin(runner, Offset(kAngelHome, 1.0f, 0.0f, 2.9f));
    scene.game.Frame();
    const int pickUp = scene.View().IndexOf("LtVUpdatePickUpBlock");
    const int grabbed = scene.View().IndexOf("LtVFlagGrabbed");
    ASSERT_GE(pickUp, 0);
    // The pick-up event is sent before the grab event in the same frame.
    EXPECT_LT(pickUp, grabbed);
    const auto* grab = scene.View().Last<EventUpdateFlagGrabbedData>("LtVFlagGrabbed");
    EXPECT_EQ(grab->playerId, runner);
    EXPECT_EQ(grab->flagId, flag);
    EXPECT_EQ(grab->playerTeam, 1);
    EXPECT_EQ(grab->flagTeam, 0);
    EXPECT_EQ(TheFlag().GetState(), kFlagCarried);
    EXPECT_EQ(TheFlag().GetHolder(), runner);
    EXPECT_TRUE(scene.GetPlayer(runner).CarriesFlag());
    EXPECT_FALSE(scene.GetPlayer(defender).CarriesFlag());
}

TEST_F(FlagRulesTest, CarrierKilledDropsTheFlagAndAnOwnTeamTouchBringsItHome) {
    const uint16_t runner = GrabbedByRunner();
    Player& carrier = scene.GetPlayer(runner);
    // The carrier dies with no killer, which drops the flag where it is.
    carrier.Kill(Geometry::Vector3{1.0f, 0.0f, 0.0f}, carrier.GetPosition(), scene.Players(),
                 kNoActorId, 0.0f);
    scene.game.Frame();
    const auto* drop = scene.View().Last<EventUpdateFlagDroppedData>("LtVFlagDropped");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->playerId, runner);
    EXPECT_EQ(TheFlag().GetState(), kFlagDropped);
    EXPECT_TRUE(TheFlag().HasPendingRespawn());

    // The dropped flag comes to rest where it fell; a defender walks up to it.
    scene.game.Frames(120);
    const Geometry::Vector3 lying = TheFlag().GetActor()->GetPosition();
    // One unit in z, a squared distance of 1, so the defender touches the flag and brings it home.
    const uint16_t defender = scene.AddPinnedPlayer(0, Offset(lying, 0.0f, 0.0f, 1.0f));
    scene.game.Frame();
    const auto* back = scene.View().Last<EventUpdateFlagRecoveredData>("LtVFlagRecovered");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->flagId, flag);
    EXPECT_EQ(back->flagTeam, 0);
    EXPECT_EQ(back->recovererId, defender);
    EXPECT_FLOAT_EQ(back->homePosition.x, kAngelHome.x);
    EXPECT_EQ(TheFlag().GetState(), kFlagHome);
    EXPECT_FALSE(TheFlag().HasPendingRespawn());
    const Geometry::Vector3 now = TheFlag().GetActor()->GetPosition();
    EXPECT_FLOAT_EQ(now.x, kAngelHome.x);
    EXPECT_FLOAT_EQ(now.z, kAngelHome.z);
}

TEST_F(FlagRulesTest, ThrownFlagIsDroppedAndAnotherRunnerRegrabsIt) {
    const uint16_t runner = GrabbedByRunner();
    // Pinned 30 units above home so the thrown flag is still in the air three frames later.
    scene.Pin(runner, Offset(kAngelHome, 0.0f, 30.0f, 0.0f));
    scene.game.Frame();
    // The throw is triggered at once, not queued, so the next frame already reports the drop.
    EventSystem::SafeTriggerEvent(
        EventTypes::EventCommandThrowBlock(runner, Geometry::Vector3{0.0f, 0.0f, 1.0f}));
    scene.game.Frame();
    ASSERT_EQ(scene.View().Count("LtVFlagDropped"), 1u);
    EXPECT_EQ(TheFlag().GetState(), kFlagDropped);
    EXPECT_FALSE(scene.GetPlayer(runner).CarriesFlag());

    // Another runner meets the flag in flight: the respawn timer stops.
    scene.game.Frames(3);
    const Geometry::Vector3 flying = TheFlag().GetActor()->GetPosition();
    // The second runner and the flag are put at the same point, a squared distance of zero, so the
    // grab is certain.
    const uint16_t second = scene.AddPinnedPlayer(1, flying);
    scene.MoveFlag(flag, flying);
    scene.game.Frame();
    const auto* grab = scene.View().Last<EventUpdateFlagGrabbedData>("LtVFlagGrabbed");
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->playerId, second);
    EXPECT_EQ(TheFlag().GetState(), kFlagCarried);
    // A grab during the countdown cancels the respawn timer.
    EXPECT_FALSE(TheFlag().HasPendingRespawn());
}

TEST_F(FlagRulesTest, DroppedFlagGoesHomeWhenTheRespawnTimeRunsOut) {
    constexpr int kStepMs = 100;
    const int respawnMs = static_cast<int>(FlagRespawnTime());
    scene.MoveFlag(flag, Offset(kAngelHome, 5.0f, 0.0f, 0.0f));
    scene.game.Frame(kStepMs);
    ASSERT_EQ(scene.View().Count("LtVFlagDropped"), 1u);
    const int droppedFrame = scene.FramesOf("LtVFlagDropped").front();

    // At most respawnMs / 100 + 10 frames of 100 ms; a respawn time of 15000 ms, for instance,
    // would allow 160 frames.
    ASSERT_TRUE(scene.RunUntilHeard("LtVFlagRecovered", 1, respawnMs / kStepMs + 10, kStepMs));
    const int recoveredFrame = scene.FramesOf("LtVFlagRecovered").front();
    // Whole frames times 100 gives the wait in ms, which may run up to three steps past the
    // respawn time.
    const int waited = (recoveredFrame - droppedFrame) * kStepMs;
    EXPECT_GE(waited, respawnMs);
    EXPECT_LE(waited, respawnMs + 3 * kStepMs);
    const auto* back = scene.View().Last<EventUpdateFlagRecoveredData>("LtVFlagRecovered");
    // The timer's return names no recoverer and reports where the flag lay, 5 units from home in
    // x.
    EXPECT_EQ(back->recovererId, kNoActorId);
    EXPECT_FLOAT_EQ(back->lyingPosition.x, kAngelHome.x + 5.0f);
    EXPECT_EQ(TheFlag().GetState(), kFlagHome);
    EXPECT_FLOAT_EQ(TheFlag().GetActor()->GetPosition().x, kAngelHome.x);
}

TEST_F(FlagRulesTest, CarriedFlagIsCapturedOnlyAtTheCarriersOwnPoints) {
    const Geometry::Vector3 demonPoint{-20.0f, 1.5f, 0.0f};
    const Geometry::Vector3 angelPoint{0.0f, 1.5f, 30.0f};
    // The point at x -20 is team 1's, the runner's own; the one at z 30 belongs to team 0.
    scene.Logic().SendCapPointCreated(demonPoint, 1);
    scene.Logic().SendCapPointCreated(angelPoint, 0);
    const uint16_t runner = GrabbedByRunner();
    EXPECT_EQ(scene.View().Count("LtVCapPtCreated"), 2u);

    // At the other team's point, and exactly at the distance of its own: no.
    scene.Pin(runner, angelPoint);
    scene.MoveFlag(flag, angelPoint);
    scene.game.Frame();
    // An offset of (3, 0, 1) is a squared distance of 10, not within the capture distance.
    scene.Pin(runner, Offset(demonPoint, 3.0f, 0.0f, 1.0f));
    scene.MoveFlag(flag, Offset(demonPoint, 3.0f, 0.0f, 1.0f));
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtVFlagCaptured"), 0u);

    // 9 + 0.81 = 9.81, within 10: only the flag moves while the runner stays at (3, 0, 1), so the
    // flag's position is what decides the capture.
    scene.MoveFlag(flag, Offset(demonPoint, 3.0f, 0.0f, 0.9f));
    scene.game.Frame();
    const auto* captured = scene.View().Last<EventUpdateFlagCapturedData>("LtVFlagCaptured");
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->playerId, runner);
    EXPECT_EQ(captured->teamZeroFlag, 1);
    EXPECT_EQ(captured->flagTeam, 0);
    EXPECT_EQ(captured->flagId, flag);
    EXPECT_FLOAT_EQ(captured->capturePoint.x, demonPoint.x);
    // A capture removes the flag entirely: its record, its actor, its block data, and the view is
    // told the actor was deleted.
    EXPECT_EQ(scene.FindFlag(flag), nullptr);
    EXPECT_FALSE(scene.Logic().GetActor(flag));
    EXPECT_FALSE(scene.Blocks().GetBlockData(flag));
    EXPECT_FALSE(scene.GetPlayer(runner).CarriesFlag());
    const auto deleted =
        scene.View().All<EventTypes::EventUpdateDeleteActorData>("LtVEventUpdateDeleteActor");
    EXPECT_TRUE(std::any_of(deleted.begin(), deleted.end(),
                            [&](const auto* record) { return record->actorId == flag; }));
    const ScoreMan* score = scene.Logic().GetScoreMan();
    // After its capture team 1 has one flag fewer remaining, while team 0's count is unchanged.
    EXPECT_EQ(score->GetRemaining(1), ScoreMan::ReadNumFlags() - 1);
    EXPECT_EQ(score->GetRemaining(0), ScoreMan::ReadNumFlags());
}

TEST_F(FlagRulesTest, NothingChangesOnceTheGameIsOver) {
    // Game over is set before any frame; otherwise the runner 1 unit away would grab the flag, and
    // the flag 8 units out, a squared distance of 64, would be dropped.
    scene.Logic().SetGameOver(true);
    scene.AddPinnedPlayer(1, Offset(kAngelHome, 1.0f, 0.0f, 0.0f));
    scene.MoveFlag(flag, Offset(kAngelHome, 8.0f, 0.0f, 0.0f));
    scene.game.Frames(3);
    EXPECT_EQ(scene.View().Count("LtVFlagGrabbed"), 0u);
    EXPECT_EQ(scene.View().Count("LtVFlagDropped"), 0u);
    EXPECT_EQ(TheFlag().GetState(), kFlagHome);
}

}  // namespace
}  // namespace GameLogicView
