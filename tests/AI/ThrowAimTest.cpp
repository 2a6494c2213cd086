// A bot's aim thrown by the real logic: the block leaves the hand raised by
// the logic's lift and flies under the physics, and must pass through the
// target, or where a moving target has got to when it arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AI/ThrowAim.h"
#include "gamelogic/ActorTypes.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

constexpr int kStepMs = 16;
// Long enough for the block to pass the farthest target.
constexpr int kLongestFlightMs = 1000;

// The distance from the origin to the segment a to b.
float DistanceToSegment(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    const Geometry::Vector3 along = Geometry::Subtract(b, a);
    const float length2 = Geometry::LengthSquared(along);
    float share = length2 > 0.0f ? -Geometry::Dot(a, along) / length2 : 0.0f;
    share = std::clamp(share, 0.0f, 1.0f);
    return Geometry::Length(Geometry::Add(a, Geometry::Scale(along, share)));
}

class ThrowAimTest : public ::testing::Test {
protected:
    void SetUp() override { thrower = scene.AddBot(0, {0.0f, 1.0f, 0.0f}); }

    GameLogicView::Player& Thrower() { return scene.Player(thrower); }

    // How tall a player stands.
    float PlayerHeight() { return 2.0f * Thrower().GetActor()->GetExtents().y; }

    // A block in the thrower's hand, picked up as the logic picks one up.
    void Arm() {
        GameLogicView::Player& player = Thrower();
        if (player.GetHeldBlock()) return;
        const GameLogicView::BlockDataPtr block = scene.scene.AddBlock(
            GameLogicView::ActorTypes::Box(), Geometry::Vector3{0.0f, -50.0f, 0.0f});
        ASSERT_TRUE(block);
        block->SetStateDirect(GameLogicView::kBlockFree);
        player.AllowPickUp();
        ASSERT_TRUE(player.TakeBlock(block, scene.scene.Blocks()));
        GameLogicView::Player::SeatPickedBlock(player.GetActor(), block);
    }

    // The thrower at rest at `from` aims at a target at `target` moving
    // along the ground at `velocity`, and the logic throws; the closest the
    // block comes to the target's centre while both move.
    float Miss(const Geometry::Vector3& from, const Geometry::Vector3& target,
               const Geometry::Vector3& velocity, float randomness = 0.0f) {
        scene.Place(thrower, from);
        Arm();
        GameLogicView::Player& player = Thrower();
        const GameLogicView::BlockDataPtr block = player.GetHeldBlock();
        EXPECT_TRUE(block);
        if (!block) return 1e9f;
        player.AllowThrow();
        EventSystem::SafeQueueEvent(new EventTypes::EventCommandThrowBlock(
            thrower, ComputeThrow(player, target, randomness, velocity)));
        log.Deliver();
        EXPECT_EQ(block->GetState(), GameLogicView::kBlockThrown);

        float closest = 1e9f;
        Geometry::Vector3 before = Geometry::Subtract(block->GetActor()->GetPosition(), target);
        for (int ms = kStepMs; ms <= kLongestFlightMs; ms += kStepMs) {
            scene.Frame();
            const Geometry::Vector3 targetNow =
                Geometry::Add(target, Geometry::Scale(velocity, ms / 1000.0f));
            const Geometry::Vector3 now =
                Geometry::Subtract(block->GetActor()->GetPosition(), targetNow);
            closest = std::min(closest, DistanceToSegment(before, now));
            before = now;
        }
        return closest;
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t thrower = 0;
};

TEST_F(ThrowAimTest, AThrowPassesThroughTheTargetOrWhereItWillBe) {
    struct Case {
        float range, rise;
        Geometry::Vector3 velocity;
    };
    const Geometry::Vector3 from{0.0f, 100.0f, 0.0f};
    const float allowed = 0.5f * PlayerHeight();
    for (const Case& c : {
             Case{5, 0, {0, 0, 0}},      Case{10, 0, {0, 0, 0}},    Case{15, 0, {0, 0, 0}},
             Case{25, 0, {0, 0, 0}},     Case{5, 4, {0, 0, 0}},     Case{15, 6, {0, 0, 0}},
             Case{6, -5, {0, 0, 0}},     Case{15, -8, {0, 0, 0}},   Case{4, -2, {0, 0, 0}},
             Case{10, 0, {20, 0, 0}},    Case{15, 0, {-20, 0, 0}},  Case{12, 0, {0, 0, -20}},
             Case{12, 0, {0, 0, 20}},    Case{10, -4, {14, 0, 14}}, Case{20, 5, {20, 0, 0}},
         }) {
        const Geometry::Vector3 target{0.0f, from.y + c.rise, c.range};
        EXPECT_LT(Miss(from, target, c.velocity), allowed)
            << "range " << c.range << ", rise " << c.rise << ", moving (" << c.velocity.x << ", "
            << c.velocity.z << ")";
    }
}

TEST_F(ThrowAimTest, WithTheShippedSpreadMostThrowsAtAStandingTargetComeWithinAPlayerHeight) {
    const float randomness = scene.Ai().GetSettings().throwRandomness;
    ASSERT_GT(randomness, 0.0f);
    const Geometry::Vector3 from{0.0f, 100.0f, 0.0f};
    const float height = PlayerHeight();
    int throws = 0;
    int close = 0;
    float widest = 0.0f;
    for (float range = 3.0f; range <= 15.0f; range += 2.0f) {
        for (float rise : {-4.0f, 0.0f, 4.0f}) {
            for (int again = 0; again < 3; ++again) {
                const float miss =
                    Miss(from, {range * 0.6f, from.y + rise, range * 0.8f}, {0, 0, 0}, randomness);
                ++throws;
                if (miss <= height) ++close;
                widest = std::max(widest, miss);
            }
        }
    }
    std::printf("%d of %d throws came within a player height (%.1f)\n", close, throws, height);
    EXPECT_GE(close * 100, throws * 80);
    EXPECT_GT(widest, 0.1f);  // the spread is there
}

}  // namespace
}  // namespace AI
