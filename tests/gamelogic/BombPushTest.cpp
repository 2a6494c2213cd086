/*
 * Tests BombPush's pure functions with the default BombSettings. Each function takes a bomb
 * position, a target centre and half extents, and gives the push on the target. ForBlock gives an
 * impulse, a velocity change and a point on the side facing the bomb, or nothing when the block is
 * at the bomb's centre. ForPlayer adds a strict reach, a kill direction and impulse, a bound on
 * the push near the centre, and a cap on downward pushes.
 */
#include "gamelogic/BombPush.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/GeometryVector.h"

namespace GameLogicView {
namespace {

// Half extents of a unit cube, used for every target here.
const Geometry::Vector3 kHalf{0.5f, 0.5f, 0.5f};

// The worked numbers in the test comments assume these defaults.
BombSettings Defaults() {
    return BombSettings();
}

TEST(BombPushTest, BlockIsPushedAwayFromTheBombAtItsFacingSide) {
    const auto push = BombPush::ForBlock({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, kHalf, Defaults());
    ASSERT_TRUE(push.has_value());
    // n = (-1, 0, 0), q = 4
    EXPECT_FLOAT_EQ(push->point.x, 1.5f);
    EXPECT_FLOAT_EQ(push->impulse.x, 3.0f / 4.0f);
    // max(3 / 4, 3) = 3
    EXPECT_FLOAT_EQ(push->velocityChange.x, 3.0f);
    EXPECT_FLOAT_EQ(push->velocityChange.y, 0.0f);
}

TEST(BombPushTest, BlockCloseToTheBombCountsHalfAUnitSquared) {
    // distance 0.5: q = 0.25, raised to 0.5
    const auto push = BombPush::ForBlock({0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, kHalf, Defaults());
    ASSERT_TRUE(push.has_value());
    // With q raised to 0.5, the impulse is 3 / 0.5 = 6, and max(6, 3) = 6 becomes the velocity
    // change.
    EXPECT_FLOAT_EQ(push->impulse.y, 3.0f / 0.5f);
    EXPECT_FLOAT_EQ(push->velocityChange.y, 6.0f);
}

TEST(BombPushTest, BlockAtTheBombsCentreIsNotPushed) {
    EXPECT_FALSE(BombPush::ForBlock({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, kHalf, Defaults()));
}

// Reach is a strict comparison: a player at distance 3 is not hit, but one at 2.99 is.
TEST(BombPushTest, PlayerReachIsStrict) {
    EXPECT_FALSE(BombPush::ForPlayer({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, kHalf, Defaults()));
    EXPECT_TRUE(BombPush::ForPlayer({0.0f, 0.0f, 0.0f}, {2.99f, 0.0f, 0.0f}, kHalf, Defaults()));
}

TEST(BombPushTest, PlayerPushFollowsTheOffsetOutsideTheFloor) {
    // d = (-2, 0, 0), q = 4: v = max(3 / 4, 3) = 3, push = d * -(3 * 3)
    const auto hit = BombPush::ForPlayer({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, kHalf, Defaults());
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(hit->velocityChange.x, 18.0f);
    // The kill direction is the target's offset from the bomb, (2, 0, 0), and the kill impulse 3 /
    // 4 equals the block impulse at the same distance.
    EXPECT_FLOAT_EQ(hit->killDirection.x, 2.0f);
    EXPECT_FLOAT_EQ(hit->killImpulse, 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(hit->point.x, 1.5f);
}

TEST(BombPushTest, PlayerPushIsBoundedNearTheCentre) {
    const BombSettings settings = Defaults();
    // The bound is the push at the minimum squared distance. Distances down to 1e-6 must give a
    // finite push within it, with 1.0001 allowing for float rounding.
    const float bound = settings.velocityAdd / BombPush::kMinSquaredDistance *
                        settings.deathVelocityFactor * std::sqrt(BombPush::kMinSquaredDistance);
    for (const float distance : {0.7f, 0.1f, 1e-3f, 1e-6f}) {
        const auto hit =
            BombPush::ForPlayer({0.0f, 0.0f, 0.0f}, {distance, 0.0f, 0.0f}, kHalf, settings);
        ASSERT_TRUE(hit.has_value());
        EXPECT_TRUE(std::isfinite(hit->velocityChange.x));
        EXPECT_LE(Geometry::Length(hit->velocityChange), bound * 1.0001f) << distance;
        EXPECT_LE(hit->killImpulse, settings.impulse / BombPush::kMinSquaredDistance);
        // The kill direction still points away from the bomb.
        EXPECT_GT(hit->killDirection.x, 0.0f);
    }
}

// A player at the centre is still hit, but with no direction, so its push and kill impulse are
// zero.
TEST(BombPushTest, PlayerAtTheCentreIsHitWithoutDirectionOrPush) {
    const auto hit = BombPush::ForPlayer({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, kHalf, Defaults());
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(Geometry::Length(hit->velocityChange), 0.0f);
    EXPECT_FLOAT_EQ(Geometry::Length(hit->killDirection), 0.0f);
    EXPECT_FLOAT_EQ(hit->killImpulse, 0.0f);
}

// A bomb above the player pushes down only as far as kMaxDownwardVelocity. A bomb below pushes up
// by 18, as the sideways case does at distance 2, with no upward cap.
TEST(BombPushTest, PlayerUnderTheBombIsPushedDownAtMostFourUnits) {
    const auto below =
        BombPush::ForPlayer({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kHalf, Defaults());
    ASSERT_TRUE(below.has_value());
    EXPECT_FLOAT_EQ(below->velocityChange.y, BombPush::kMaxDownwardVelocity);
    const auto above =
        BombPush::ForPlayer({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, kHalf, Defaults());
    ASSERT_TRUE(above.has_value());
    EXPECT_FLOAT_EQ(above->velocityChange.y, 18.0f);
}

}  // namespace
}  // namespace GameLogicView
