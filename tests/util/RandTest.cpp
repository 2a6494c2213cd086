/*
 * Checks the random sources made by CreateRandLong and CreateRandFloat: seed 0 behaves as seed 1,
 * draws match boost's mt11213b and lagged_fibonacci607 engines given the same seed, integer ranges
 * are closed and float ranges half-open, and repeated, empty and reversed ranges are handled. Take
 * pulls a fixed number of Next() values into a vector, so a whole sequence is compared with one
 * EXPECT_EQ. Each test builds its own sources from fixed seeds, so runs repeat exactly and no test
 * depends on another.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "util/Rand.h"
#include "util/RandImpl.h"

namespace {

using Utility::CreateRandFloat;
using Utility::CreateRandLong;

template <class Source>
auto Take(Source& source, int count) {
    // decltype of source->Next() makes the element type long or float to match the source, so one
    // helper serves both kinds.
    std::vector<decltype(source->Next())> values;
    for (int i = 0; i < count; ++i) values.push_back(source->Next());
    return values;
}

TEST(Rand, SeedZeroGivesTheSequenceOfSeedOne) {
    auto longZero = CreateRandLong(0), longOne = CreateRandLong(1), longTwo = CreateRandLong(2);
    // The wide range makes fifty draws from different seeds differ almost surely; on the initial
    // 0-to-1 range the EXPECT_NE below could fail by chance.
    for (auto* source : {&longZero, &longOne, &longTwo}) (*source)->SetRange(0, 1000000);
    const auto fromOne = Take(longOne, 50);
    EXPECT_EQ(Take(longZero, 50), fromOne);
    EXPECT_NE(Take(longTwo, 50), fromOne);

    auto floatZero = CreateRandFloat(0), floatOne = CreateRandFloat(1);
    EXPECT_EQ(Take(floatZero, 50), Take(floatOne, 50));

    // Reseeding follows the same rule and restarts the sequence.
    longTwo->Seed(0);
    EXPECT_EQ(Take(longTwo, 50), fromOne);
}

TEST(Rand, SourcesUseTheirNamedEnginesAndDistributions) {
    // Each Next must equal one draw of the matching boost distribution over a reference engine
    // seeded alike, which pins both the engine and the distribution.
    boost::random::mt11213b intEngine(77);
    boost::random::lagged_fibonacci607 floatEngine(77u);
    auto longs = CreateRandLong(77);
    auto floats = CreateRandFloat(77);
    longs->SetRange(-50, 50);
    floats->SetRange(2.0f, 3.0f);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(longs->Next(), boost::uniform_int<long>(-50, 50)(intEngine));
        EXPECT_EQ(floats->Next(), boost::uniform_real<float>(2.0f, 3.0f)(floatEngine));
    }
}

TEST(Rand, IntegersStayInTheClosedRangeAndReachBothEnds) {
    auto source = CreateRandLong(5);
    // With 200 draws from 0 to 1, missing either end is vanishingly unlikely, so the set must be
    // exactly {0, 1}.
    EXPECT_EQ(std::set<long>({0, 1}), [&] {  // the initial range is 0 to 1
        const auto values = Take(source, 200);
        return std::set<long>(values.begin(), values.end());
    }());
    source->SetRange(-3, 3);
    // 500 draws over seven values must hit every one, showing that both -3 and 3 are included.
    const auto values = Take(source, 500);
    EXPECT_EQ(std::set<long>(values.begin(), values.end()),
              std::set<long>({-3, -2, -1, 0, 1, 2, 3}));
}

TEST(Rand, FloatsStayInTheHalfOpenRange) {
    auto source = CreateRandFloat(9);
    for (float v : Take(source, 500)) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    for (int i = 0; i < 500; ++i) {
        // Draw with explicit bounds keeps the same half-open rule, here [-2, -1.5).
        const float v = RandomRange::Draw(source, -2.0f, -1.5f);
        EXPECT_GE(v, -2.0f);
        EXPECT_LT(v, -1.5f);
    }
}

TEST(Rand, SettingTheSameRangeAgainKeepsTheSequence) {
    auto once = CreateRandLong(3), twice = CreateRandLong(3);
    once->SetRange(10, 20);
    twice->SetRange(10, 20);
    // Setting an unchanged range a second time must not consume draws or reset the source.
    twice->SetRange(10, 20);
    EXPECT_EQ(Take(once, 30), Take(twice, 30));

    auto drawn = CreateRandFloat(3), direct = CreateRandFloat(3);
    direct->SetRange(1.0f, 4.0f);
    // Draw(*drawn, 1, 4) must yield the same numbers as Next on a source already set to that
    // range, so Draw adds no hidden draws.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(RandomRange::Draw(*drawn, 1.0f, 4.0f), direct->Next());
}

TEST(Rand, DegenerateRangesAnswerWithoutHanging) {
    auto floats = CreateRandFloat(4);
    // [2.5, 2.5) holds no half-open value; Draw must answer with the bound instead of searching
    // forever.
    EXPECT_EQ(RandomRange::Draw(floats, 2.5f, 2.5f), 2.5f);
    // Reversed bounds are put in order.
    for (int i = 0; i < 100; ++i) {
        const float v = RandomRange::Draw(floats, 5.0f, 4.0f);
        EXPECT_GE(v, 4.0f);
        EXPECT_LT(v, 5.0f);
    }
    auto longs = CreateRandLong(4);
    longs->SetRange(7, 7);
    EXPECT_EQ(longs->Next(), 7);
    // Reversed integer bounds 3 and -3 must act as -3 to 3.
    longs->SetRange(3, -3);
    for (long v : Take(longs, 100)) {
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
}

}  // namespace
