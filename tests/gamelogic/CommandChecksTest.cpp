/*
 * Tests the checks applied to vectors and quaternions in commands. CheckMove, CheckDirection and
 * CheckOrientation edit their argument in place and return whether it is accepted, CheckVector
 * only tests that every component is finite, and RunGuarded runs a handler and catches an
 * exception thrown inside it. Each table row gives one input and, when the input is accepted,
 * compares all three output components within 1e-6.
 */
#include "gamelogic/CommandChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GameLogicView {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Near the float maximum, so its square overflows to infinity; the accepted rows using it show the
// length is found without that overflow.
constexpr float kHuge = 3.0e38f;
constexpr float kTiny = 1.0e-40f;  // a denormal: its square vanishes in a float

struct MoveCase {
    Geometry::Vector3 in;
    bool accepted;
    Geometry::Vector3 out;
};

TEST(CommandChecksTest, MoveIsRefusedWhenNotFiniteAndCutToLengthOne) {
    // Only x and z count toward the length, and y is left alone: (3,0,4) has length 5 and becomes
    // (0.6,0,0.8), (1,5,0) has length 1 and stays, and (0.5,0,0.5), about 0.707 long, is kept as
    // it is.
    const MoveCase cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},              // stop
        {{0.5f, 0, 0.5f}, true, {0.5f, 0, 0.5f}},  // short input kept
        {{3, 0, 4}, true, {0.6f, 0, 0.8f}},        // cut to length 1
        {{1, 5, 0}, true, {1, 5, 0}},              // y does not drive, so it does not count
        {{kHuge, 0, kHuge}, true, {0.70710677f, 0, 0.70710677f}},
        {{kNaN, 0, 0}, false, {}},
        {{0, kInf, 0}, false, {}},
        {{0, 0, -kInf}, false, {}},
    };
    for (const MoveCase& c : cases) {
        Geometry::Vector3 move = c.in;
        // The message prints x and z, the two components that drive the move.
        ASSERT_EQ(CommandChecks::CheckMove(move), c.accepted) << c.in.x << " " << c.in.z;
        if (!c.accepted) continue;
        EXPECT_NEAR(move.x, c.out.x, 1e-6f);
        EXPECT_NEAR(move.y, c.out.y, 1e-6f);
        EXPECT_NEAR(move.z, c.out.z, 1e-6f);
    }
}

TEST(CommandChecksTest, DirectionIsNormalisedAndZeroRefused) {
    struct Case {
        Geometry::Vector3 in;
        bool accepted;
        Geometry::Vector3 out;
    };
    // Directions are normalised over all three components: kTiny in x is accepted and scaled to
    // (1,0,0) although its square is zero, (kHuge,kHuge,0) becomes 0.7071 in x and y, and both
    // signed zeros are refused.
    const Case cases[] = {
        {{0, 0, 2}, true, {0, 0, 1}},
        {{kTiny, 0, 0}, true, {1, 0, 0}},
        {{kHuge, kHuge, 0}, true, {0.70710677f, 0.70710677f, 0}},
        {{0, 0, 0}, false, {}},
        {{-0.0f, 0, 0}, false, {}},
        {{kNaN, 1, 0}, false, {}},
        {{1, kInf, 0}, false, {}},
    };
    for (const Case& c : cases) {
        Geometry::Vector3 direction = c.in;
        ASSERT_EQ(CommandChecks::CheckDirection(direction), c.accepted) << c.in.x;
        if (!c.accepted) continue;
        EXPECT_NEAR(direction.x, c.out.x, 1e-6f);
        EXPECT_NEAR(direction.y, c.out.y, 1e-6f);
        EXPECT_NEAR(direction.z, c.out.z, 1e-6f);
    }
}

TEST(CommandChecksTest, OrientationIsNormalisedAndZeroRefused) {
    // Length 2 with all of it on w scales to w = 1; the next case, (1,1,1,1), also has length 2,
    // so each component becomes 0.5.
    Geometry::Quaternion q{2, 0, 0, 0};
    ASSERT_TRUE(CommandChecks::CheckOrientation(q));
    EXPECT_FLOAT_EQ(q.w, 1.0f);

    Geometry::Quaternion tilted{1, 1, 1, 1};
    ASSERT_TRUE(CommandChecks::CheckOrientation(tilted));
    EXPECT_FLOAT_EQ(tilted.x, 0.5f);

    Geometry::Quaternion zero{0, 0, 0, 0};
    EXPECT_FALSE(CommandChecks::CheckOrientation(zero));
    Geometry::Quaternion notANumber{kNaN, 0, 0, 0};
    EXPECT_FALSE(CommandChecks::CheckOrientation(notANumber));
    Geometry::Quaternion infinite{1, kInf, 0, 0};
    EXPECT_FALSE(CommandChecks::CheckOrientation(infinite));
}

TEST(CommandChecksTest, VectorMustBeFinite) {
    EXPECT_TRUE(CommandChecks::CheckVector({0, 0, 0}));
    EXPECT_TRUE(CommandChecks::CheckVector({-kHuge, 1, 2}));
    EXPECT_FALSE(CommandChecks::CheckVector({0, kNaN, 0}));
    EXPECT_FALSE(CommandChecks::CheckVector({kInf, 0, 0}));
}

// Normalising a zero vector throws inside the handler; RunGuarded catches it, so the line after it
// never runs.
TEST(CommandChecksTest, ZeroDivideInAHandlerIsCaughtAndTheRestSkipped) {
    bool reachedAfterThrow = false;
    EXPECT_NO_THROW(CommandChecks::RunGuarded("Test::Handler", [&] {
        Geometry::Vector3 zero{0, 0, 0};
        Geometry::Normalize(zero);
        reachedAfterThrow = true;
    }));
    EXPECT_FALSE(reachedAfterThrow);

    bool ran = false;
    CommandChecks::RunGuarded("Test::Handler", [&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace GameLogicView
