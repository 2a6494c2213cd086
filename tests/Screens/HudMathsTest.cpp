// The HUD's geometry: the pouch curve (a natural cubic spline through the
// configured points, walked by arc length), where pouch blocks head, and
// where world markers land on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Screens/HudMarkers.h"
#include "Screens/HudPouch.h"
#include "Screens/PouchCurve.h"

using namespace GameLogicView;
using Point = PouchCurve::Point;

namespace {

constexpr float kTolerance = 1e-4f;

// The second derivative by finite differences.
Point Bend(const PouchCurve& curve, float t) {
    const float h = 1e-2f;
    const Point a = curve.PointAtParameter(t - h), b = curve.PointAtParameter(t),
                c = curve.PointAtParameter(t + h);
    return {(a.x - 2 * b.x + c.x) / (h * h), (a.y - 2 * b.y + c.y) / (h * h)};
}

bool OnSegment(const Point& p, const Point& a, const Point& b) {
    // A cross product near zero means p lies on the line through a and b; only x is bounded, so
    // for these tests the segment must not be vertical.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return std::fabs(cross) < 1e-4f && p.x >= std::min(a.x, b.x) - 1e-4f &&
           p.x <= std::max(a.x, b.x) + 1e-4f;
}

TEST(PouchCurveTest, PassesThroughItsPointsWithNaturalEnds) {
    const struct {
        const char* what;
        std::vector<Point> points;
    } cases[] = {
        {"two points", {{0.1f, 0.7f}, {0.3f, 0.9f}}},
        {"three points", {{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 0.0f}}},
        {"the shipped curve", {{0.09f, 0.73f}, {0.115f, 0.82f}, {0.18f, 0.89f}, {0.28f, 0.925f}}},
        {"six points", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, -2}}},
    };
    for (const auto& c : cases) {
        PouchCurve curve;
        curve.Build(c.points);
        const size_t n = c.points.size();
        // n points give n + 2 coefficients and n - 1 Bezier segments; four points give 6 and 3.
        // Parameter i lands exactly on point i.
        ASSERT_EQ(curve.GetCoefficients().size(), n + 2) << c.what;
        ASSERT_EQ(curve.GetSegments().size(), n - 1) << c.what;
        for (size_t i = 0; i < n; ++i) {
            const Point p = curve.PointAtParameter(static_cast<float>(i));
            EXPECT_NEAR(p.x, c.points[i].x, kTolerance) << c.what << " point " << i;
            EXPECT_NEAR(p.y, c.points[i].y, kTolerance) << c.what << " point " << i;
            if (i + 1 < n) {
                // Each Bezier segment runs from one point to the next.
                const PouchCurve::Segment& s = curve.GetSegments()[i];
                EXPECT_NEAR(s[0].x, c.points[i].x, kTolerance) << c.what;
                EXPECT_NEAR(s[3].y, c.points[i + 1].y, kTolerance) << c.what;
            }
        }
        // No curvature at either end (measured just inside).
        const Point start = Bend(curve, 0.01f);
        const Point end = Bend(curve, static_cast<float>(n - 1) - 0.01f);
        // A natural spline has zero second derivative at both ends; 0.2 leaves room for the finite
        // difference taken just inside.
        EXPECT_NEAR(start.x, 0.0f, 0.2f) << c.what;
        EXPECT_NEAR(start.y, 0.0f, 0.2f) << c.what;
        EXPECT_NEAR(end.x, 0.0f, 0.2f) << c.what;
        EXPECT_NEAR(end.y, 0.0f, 0.2f) << c.what;
        // The walk from start to end is at least the chords between the points.
        float chords = 0.0f;
        for (size_t i = 0; i + 1 < n; ++i) {
            chords +=
                std::hypot(c.points[i + 1].x - c.points[i].x, c.points[i + 1].y - c.points[i].y);
        }
        // The arc length is at least the sum of the chords and below 1.6 times it.
        EXPECT_GE(curve.GetLength(), chords - kTolerance) << c.what;
        EXPECT_LT(curve.GetLength(), chords * 1.6f) << c.what;
    }
}

TEST(PouchCurveTest, TwoPointsMakeTheStraightSegment) {
    PouchCurve curve;
    const Point a{0.1f, 0.7f}, b{0.4f, 0.3f};
    curve.Build({a, b});
    // dx 0.3 and dy -0.4 give a length of 0.5, and PointAtLength(s) lies at distance s from a
    // along the line.
    EXPECT_NEAR(curve.GetLength(), 0.5f, kTolerance);
    for (float s : {0.0f, 0.1f, 0.25f, 0.49f, 0.5f}) {
        const Point p = curve.PointAtLength(s);
        EXPECT_TRUE(OnSegment(p, a, b)) << s;
        EXPECT_NEAR(std::hypot(p.x - a.x, p.y - a.y), s, 1e-3f) << s;
    }
}

TEST(PouchCurveTest, LengthsPastTheEndWalkTheCurveAgainAndNeverLeaveIt) {
    PouchCurve curve;
    curve.Build({{0.0f, 0.0f}, {1.0f, 0.0f}});
    const float length = curve.GetLength();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float s;
        float x;
    } cases[] = {
        {"start", 0.0f, 0.0f},
        {"middle", 0.5f, 0.5f},
        {"end", 1.0f, 1.0f},
        {"past one length", 1.25f, 0.25f},
        {"past two lengths", 2.75f, 0.75f},
        {"far past", 40.5f, 0.5f},
        {"negative", -3.0f, 0.0f},
        {"not a number", nan, 0.0f},
        {"infinite", inf, 0.0f},
    };
    // On a unit-length line a length past the end starts over: 1.25 lands at 0.25, 2.75 at 0.75
    // and 40.5 at 0.5. Negative, NaN and infinite lengths all land on the start.
    ASSERT_NEAR(length, 1.0f, kTolerance);
    for (const auto& c : cases) {
        const Point p = curve.PointAtLength(c.s * length);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.what;
    }
}

TEST(PouchCurveTest, DegeneratePointsGiveACurveWithoutLength) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<Point> points;
        Point at;
    } cases[] = {
        {"no points", {}, {0.0f, 0.0f}},
        {"one point", {{0.2f, 0.3f}}, {0.2f, 0.3f}},
        {"coincident points", {{0.2f, 0.3f}, {0.2f, 0.3f}, {0.2f, 0.3f}}, {0.2f, 0.3f}},
        {"a point that is not a number", {{0.2f, 0.3f}, {nan, 0.5f}}, {0.2f, 0.3f}},
    };
    // Each degenerate input gives length 0, and every length then maps to the first point, or to
    // the origin when there are no points. A NaN point leaves only the first point.
    for (const auto& c : cases) {
        PouchCurve curve;
        curve.Build(c.points);
        EXPECT_NEAR(curve.GetLength(), 0.0f, 1e-5f) << c.what;
        for (float s : {0.0f, 0.5f, 7.0f}) {
            const Point p = curve.PointAtLength(s);
            EXPECT_NEAR(p.x, c.at.x, 1e-5f) << c.what;
            EXPECT_NEAR(p.y, c.at.y, 1e-5f) << c.what;
        }
    }
}

TEST(PouchCurveTest, PointsAreReadInPairsUntilTheTextEndsOrANumberFails) {
    // Numbers are read two at a time; an odd leftover number is dropped, and reading stops at the
    // first word that is not a number. Spaces and newlines both separate values.
    EXPECT_EQ(PouchCurve::ParsePoints("0.1 0.2 0.3 0.4").size(), 2u);
    EXPECT_EQ(PouchCurve::ParsePoints("0.1 0.2 0.3").size(), 1u);
    EXPECT_EQ(PouchCurve::ParsePoints("0.1 0.2 x 0.3 0.4").size(), 1u);
    EXPECT_TRUE(PouchCurve::ParsePoints("").empty());
    const std::vector<Point> points = PouchCurve::ParsePoints("  1 2\n3   4 ");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 3.0f);
    EXPECT_EQ(points[1].y, 4.0f);
}

TEST(PouchLayoutTest, TargetsSpreadTheBlocksAlongTheCurve) {
    const struct {
        int pouchSize;
        size_t blocks;
        std::vector<float> targets;  // fractions of the length, oldest first
    } cases[] = {
        {5, 1, {0.0f}},
        {5, 2, {1.0f / 4.12f, 0.0f}},
        {5, 5, {0.842f, 0.670f, 0.468f, 0.243f, 0.0f}},
        // A sixth block (the one in the hand) still lies within the curve.
        {5, 6, {5.0f / 5.08f, 0.842f, 0.670f, 0.468f, 0.243f, 0.0f}},
        {1, 2, {1.0f / 0.12f, 0.0f}},
        // No pouch size divides by zero.
        {0, 2, {1.0f / 0.12f, 0.0f}},
    };
    // Target(pouchSize, length, blocks, i) is checked on a length of 2. The newest block, the last
    // index, sits at 0, and older blocks lie further along.
    for (const auto& c : cases) {
        // With pouch size 5 a sixth block lands at 5/5.08 of the length, still short of the end.
        // Pouch size 0 gives the same targets as size 1.
        for (size_t i = 0; i < c.blocks; ++i) {
            EXPECT_NEAR(HudPouch::Target(c.pouchSize, 2.0f, c.blocks, i), 2.0f * c.targets[i],
                        2e-3f)
                << "P " << c.pouchSize << " m " << c.blocks << " i " << i;
        }
    }
}

TEST(PouchLayoutTest, BlockSizesAreNormalisedIntoTheirRange) {
    const struct {
        Geometry::Vector3 halfExtents;
        float length;  // of the normalised half-extents
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, 0.8f},
        {{1.0f, 1.0f, 1.0f}, 1.15f},
        {{3.0f, 0.5f, 0.5f}, 1.15f},
        {{0.9f, 0.9f, 0.9f}, 1.0392f},
    };
    for (const auto& c : cases) {
        // Each normalised half-extent vector ends up with a length between 0.8 and 1.15: a cube of
        // 0.5 reaches 0.8, cubes of 1.0 and the long 3.0 block reach 1.15, and a cube of 0.9
        // reaches 1.0392.
        const float factor = HudPouch::NormalisingFactor(c.halfExtents);
        EXPECT_NEAR(Geometry::Length(c.halfExtents) * factor, c.length, 1e-3f);
    }
    // Zero extents give a factor of 1 rather than a division by zero.
    EXPECT_EQ(HudPouch::NormalisingFactor({0, 0, 0}), 1.0f);
}

// ---- markers ---------------------------------------------------------------------

MarkerView ViewThat(bool inView, const Geometry::Vector3& heading) {
    // A fixed view: inView returns the given answer for any point, project keeps x and y and drops
    // z, and heading is the camera's direction.
    MarkerView view;
    view.inView = [inView](const Geometry::Vector3&, float) { return inView; };
    view.project = [](const Geometry::Vector3& p) { return Geometry::Vector2{p.x, p.y}; };
    view.heading = heading;
    return view;
}

TEST(MarkerPlacementTest, OutOfViewMarkersSitOnTheCircleTowardsTheirObject) {
    // The player is at (10, 0, 10), and each object is placed at an offset from it.
    const Geometry::Vector3 player{10.0f, 0.0f, 10.0f};
    const struct {
        const char* what;
        Geometry::Vector3 heading;
        Geometry::Vector3 offset;  // of the object from the player
        float x, y;
    } cases[] = {
        // Looking along +z, +x is on the left.
        {"ahead", {0, 0, 1}, {0, 0, 20}, 0.5f, 0.5f - kOffScreenRadius},
        {"behind", {0, 0, 1}, {0, 0, -20}, 0.5f, 0.5f + kOffScreenRadius},
        {"right", {0, 0, 1}, {-20, 0, 0}, 0.5f + kOffScreenRadius, 0.5f},
        {"left", {0, 0, 1}, {20, 0, 0}, 0.5f - kOffScreenRadius, 0.5f},
        {"right, looking along +x", {1, 0, 0}, {0, 0, 20}, 0.5f + kOffScreenRadius, 0.5f},
        {"ahead and right",
         {0, 0, 1},
         {-20, 0, 20},
         0.5f + kOffScreenRadius * 0.70711f,
         0.5f - kOffScreenRadius * 0.70711f},
        {"straight above: the centre", {0, 0, 1}, {0, 30, 0}, 0.5f, 0.5f},
        {"a camera looking straight down", {0, -1, 0}, {20, 0, 0}, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        // Object half-size (0.5, 1, 0.5) and size factor 1. The view always reports out of view,
        // so only the heading decides where the marker sits.
        const MarkerPlacement placed =
            PlaceMarker(Geometry::Add(player, c.offset), {0.5f, 1.0f, 0.5f}, player, 1.0f,
                        ViewThat(false, c.heading));
        EXPECT_FALSE(placed.inView) << c.what;
        // Marker points sit on a circle of radius kOffScreenRadius around the screen centre, at
        // the direction of the object. The 45-degree case uses cos 45°, 0.70711, on both axes.
        EXPECT_NEAR(placed.point.x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(placed.point.y, c.y, 1e-4f) << c.what;
    }
}

// The player is at the origin and the view always reports in view.
TEST(MarkerPlacementTest, InViewMarkersFloatAboveTheirObjectSizedByNearness) {
    const struct {
        const char* what;
        float distance;
        float sizeFactor;
        float size;    // width before the size factor
        float height;  // of the projected point above the object's centre
    } cases[] = {
        {"touching", 0.5f, 1.0f, 0.11f, 2.0f},
        {"within the square root of two", 1.4f, 1.0f, 0.11f, 2.0f},
        {"at distance 50", 50.0f, 1.0f, 0.06f + 0.05f * (1.0f - 2498.0f / 9998.0f),
         1.0f + (1.0f - 2498.0f / 9998.0f)},
        {"beyond 100", 150.0f, 1.0f, 0.06f, 1.0f},
        {"a follower's marker", 150.0f, 0.55f, 0.06f, 1.0f},
    };
    for (const auto& c : cases) {
        const Geometry::Vector3 object{c.distance, 0.0f, 0.0f};
        const MarkerPlacement placed = PlaceMarker(object, {0.5f, 1.0f, 0.5f}, {0, 0, 0},
                                                   c.sizeFactor, ViewThat(true, {0, 0, 1}));
        EXPECT_TRUE(placed.inView) << c.what;
        // The width is the size times the size factor, and the height is that width times 4/3.
        EXPECT_NEAR(placed.width, c.size * c.sizeFactor, 1e-4f) << c.what;
        EXPECT_NEAR(placed.height, c.size * c.sizeFactor * 4.0f / 3.0f, 1e-4f) << c.what;
        // Up to 1.4 away the marker keeps its largest size, 0.11, and a height of 2. Beyond 100 it
        // shrinks to 0.06 with a height of 1. The follower's 0.55 factor scales only the width and
        // height.
        EXPECT_NEAR(placed.point.y, c.height, 1e-3f) << c.what;
    }
}

}  // namespace

// Out-of-view markers keep off the score, the pouch and the battery: they
// slide along their circle to the nearest free place, either way.
TEST(MarkerPlacementTest, OutOfViewMarkersSlideOffTheHudsOwnAreas) {
    const float r = kOffScreenRadius;
    const float diagonal = r * 0.70711f;
    // Both areas are rectangles given as left, top, right, bottom in screen fractions, and the
    // marker is a 0.06 square centred on its point.
    const ScreenArea pouch{0.04f, 0.68f, 0.33f, 0.98f};
    const ScreenArea score{0.0f, 0.0f, 0.21f, 0.15f};
    const std::vector<ScreenArea> areas{pouch, score};
    const float size = 0.06f;
    // The left case sits 0.12 above the centre line at y 0.62. Its square reaches down to 0.65,
    // above the pouch's top of 0.68, so it stays where it is.
    const struct {
        const char* what;
        Geometry::Vector2 point;
        bool moves;
    } cases[] = {
        {"right: free", {0.5f + r, 0.5f}, false},
        {"bottom left: in the pouch", {0.5f - diagonal, 0.5f + diagonal}, true},
        {"left, just above the pouch", {0.5f - std::sqrt(r * r - 0.12f * 0.12f), 0.62f}, false},
        {"top left: in the score", {0.2f, 0.5f - std::sqrt(r * r - 0.3f * 0.3f)}, true},
    };
    for (const auto& c : cases) {
        const Geometry::Vector2 placed = KeepOffAreas(c.point, size, size, areas);
        const ScreenArea marker{placed.x - size / 2, placed.y - size / 2, placed.x + size / 2,
                                placed.y + size / 2};
        // A moved marker clears both areas and stays on the circle.
        EXPECT_FALSE(marker.Overlaps(pouch) || marker.Overlaps(score)) << c.what;
        EXPECT_NEAR(std::hypot(placed.x - 0.5f, placed.y - 0.5f), r, 1e-4f) << c.what;
        const float from = std::atan2(c.point.y - 0.5f, c.point.x - 0.5f);
        const float to = std::atan2(placed.y - 0.5f, placed.x - 0.5f);
        if (c.moves) {
            // No further than it must: a degree back and it overlaps again.
            const float pi = 3.14159265f;
            // remainder gives the signed turn in the range -pi to pi, and one degree is stepped
            // back against that turn.
            const float turned = std::remainder(to - from, 2.0f * pi);
            const float back = to - (turned > 0.0f ? 1.0f : -1.0f) * pi / 180.0f;
            const Geometry::Vector2 before{0.5f + r * std::cos(back), 0.5f + r * std::sin(back)};
            const ScreenArea there{before.x - size / 2, before.y - size / 2, before.x + size / 2,
                                   before.y + size / 2};
            // One degree back toward where it started the marker overlaps again, so it turned only
            // as far as it had to.
            EXPECT_TRUE(there.Overlaps(pouch) || there.Overlaps(score)) << c.what;
        } else {
            // A marker that overlaps nothing keeps its point exactly.
            EXPECT_EQ(placed.x, c.point.x) << c.what;
            EXPECT_EQ(placed.y, c.point.y) << c.what;
        }
    }
    // Nowhere free on the circle: it stays where it was.
    const std::vector<ScreenArea> everywhere{{0.0f, 0.0f, 1.0f, 1.0f}};
    const Geometry::Vector2 point{0.5f + r, 0.5f};
    // When an area covers the whole screen no place on the circle is free, and the marker keeps
    // its point.
    const Geometry::Vector2 stays = KeepOffAreas(point, size, size, everywhere);
    EXPECT_EQ(stays.x, point.x);
    EXPECT_EQ(stays.y, point.y);
}
