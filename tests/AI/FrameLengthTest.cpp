// Bots on the game's own logic, physics and Config/ at the frame lengths of a
// fast machine (10 ms), a loaded one (33 ms) and a slow one (100 ms): a throw
// at an enemy a few steps away kills it, and a guard looks around as fast in
// game time, whatever the frame length.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AI/AttackSteps.h"
#include "AI/Guard.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotScene;

constexpr int kFrameLengths[] = {10, 33, 100};

// Frames of the length for at least ms of game time.
void Play(BotScene& scene, int frameMs, int ms) {
    for (int played = 0; played < ms; played += frameMs) scene.scene.game.Frame(frameMs);
}

// A bot of team 0 at the origin and a person of team 1 the distance ahead,
// both standing on the ground, past the person's spawn invincibility. The
// team managers rest, so only what the test starts happens.
struct Standoff {
    static constexpr int kInvincibleMs = 2100;  // [LOGIC] Invincible, and a little

    Standoff(int frameMs, float distance) : frameMs(frameMs) {
        scene.scene.AddGround(Geometry::Vector3{0.0f, -0.5f, 0.0f});
        enemyId = scene.AddHuman(1, {0.0f, 2.0f, distance});
        botId = scene.AddBot(0, {0.0f, 2.0f, 0.0f});
        scene.Ai().GetSettings().disableBots = true;
        scene.Bot(botId).ClearStack();
        Play(scene, frameMs, kInvincibleMs);
    }

    BotScene scene;
    int frameMs;
    std::uint16_t botId = 0;
    std::uint16_t enemyId = 0;
};

struct ThrowCase {
    int frameMs;
    float distance;
};

class FrameLengthThrowTest : public ::testing::TestWithParam<ThrowCase> {};

// The block flies past a player's width in less than a 33 ms physics step: it
// must still meet the player it was thrown at.
TEST_P(FrameLengthThrowTest, AThrowKillsAnEnemyAFewStepsAway) {
    Standoff standoff(GetParam().frameMs, GetParam().distance);
    BotScene& scene = standoff.scene;
    ASSERT_FALSE(scene.Player(standoff.enemyId).IsInvincible());
    scene.View().Clear();
    ThrowAt(scene.Bot(standoff.botId), scene.Player(standoff.enemyId), 0.0f);
    Play(scene, standoff.frameMs, 1000);
    EXPECT_EQ(scene.View().Count("LtoVUpdateThrowBlock"), 1u);
    EXPECT_TRUE(scene.Player(standoff.enemyId).IsDead());
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, FrameLengthThrowTest,
                         ::testing::Values(ThrowCase{10, 4.0f}, ThrowCase{10, 6.0f},
                                           ThrowCase{33, 4.0f}, ThrowCase{33, 6.0f},
                                           ThrowCase{100, 4.0f}, ThrowCase{100, 6.0f}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                             return std::to_string(info.param.frameMs) + "ms_" +
                                    std::to_string(static_cast<int>(info.param.distance)) + "away";
                         });

// A guard turns kTurnStep every kTurnStepMs of game time: at any frame length
// it has turned as far after the same time.
TEST(FrameLengthGuardTest, AGuardTurnsAsFastInGameTimeAtAnyFrameLength) {
    for (const int frameMs : kFrameLengths) {
        Standoff standoff(frameMs, 30.0f);
        BotScene& scene = standoff.scene;
        auto guard = std::make_shared<Guard>(&scene.Bot(standoff.botId));
        const std::uint64_t start = scene.Ai().GetClock();
        scene.Bot(standoff.botId).PushStateMachine(guard);
        // Less than the 2 radians after which it pauses, and short of the
        // first look direction, which lies further round.
        Play(scene, frameMs, 200);
        ASSERT_EQ(scene.Bot(standoff.botId).GetStateMachine(), guard.get()) << frameMs;
        ASSERT_EQ(guard->GetSubstate(), Guard::TURNING) << frameMs;
        const float elapsed = static_cast<float>(scene.Ai().GetClock() - start);
        const float expected = Guard::kTurnStep * elapsed / Guard::kTurnStepMs;
        EXPECT_NEAR(guard->GetTurned(), expected, 0.01f) << frameMs << " ms frames";
    }
}

}  // namespace
}  // namespace AI
