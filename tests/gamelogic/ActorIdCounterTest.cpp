#include "gamelogic/ActorIdCounter.h"

#include <gtest/gtest.h>

#include <set>

namespace GameLogicView {
namespace {

TEST(ActorIdCounterTest, IdsRiseFromZero) {
    ActorIdCounter counter;
    std::set<uint16_t> used;
    auto inUse = [&used](uint16_t id) { return used.count(id) > 0; };
    for (uint16_t expected = 0; expected < 5; ++expected) {
        const uint16_t id = counter.Take(inUse);
        EXPECT_EQ(id, expected);
        used.insert(id);
    }
}

TEST(ActorIdCounterTest, ReleasedIdsAreNotReusedBeforeTheWrap) {
    ActorIdCounter counter;
    auto nothingInUse = [](uint16_t) { return false; };
    EXPECT_EQ(counter.Take(nothingInUse), 0);
    EXPECT_EQ(counter.Take(nothingInUse), 1);
    EXPECT_EQ(counter.Take(nothingInUse), 2);
}

TEST(ActorIdCounterTest, WrapSkipsNoneAndLiveIds) {
    ActorIdCounter counter;
    counter.Reset(0xFFFD);
    // Ids 0 and 1 still belong to living actors (the ground, say).
    auto inUse = [](uint16_t id) { return id == 0 || id == 1; };
    EXPECT_EQ(counter.Take(inUse), 0xFFFD);
    EXPECT_EQ(counter.Take(inUse), 0xFFFE);
    EXPECT_EQ(counter.Take(inUse), 2);  // never 0xFFFF, never 0 or 1
    EXPECT_EQ(counter.Take(inUse), 3);
}

TEST(ActorIdCounterTest, FullTableGivesNone) {
    ActorIdCounter counter;
    auto allInUse = [](uint16_t) { return true; };
    EXPECT_EQ(counter.Take(allInUse), ActorIdCounter::kNoActor);
    // Everything but one id in use: that one is found from anywhere.
    counter.Reset(40000);
    auto allButSeven = [](uint16_t id) { return id != 7; };
    EXPECT_EQ(counter.Take(allButSeven), 7);
}

}  // namespace
}  // namespace GameLogicView
