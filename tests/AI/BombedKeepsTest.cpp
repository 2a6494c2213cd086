// Every shipped level, started the way the game starts it, with bombs set off
// on every breakable block around each keep (its stairs, its platform and
// the cover beside them): the bots' grid must still lead each team from its
// spawn points to its capture gates and to every flag stand, so a carrier
// can always come home.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "tests/AI/BotMatch.h"
#include "tests/AI/KeepReach.h"

namespace {

using AI::Testing::BotMatch;
using AI::Testing::KeepReach;
using namespace GameLogicView;

// Blocks this close to a flag stand or a gate, across the ground, are bombed:
// far enough to take in each keep's stairs.
constexpr float kKeepRadius = 10.0f;

struct LevelCase {
    std::uint8_t level;
    const char* name;
    bool breaks;  // false: the whole level is of stone that does not break
};

class BombedKeepsTest : public ::testing::TestWithParam<LevelCase> {};

std::vector<Geometry::Vector3> KeepPlaces(VumbaGameLogic& logic) {
    std::vector<Geometry::Vector3> places;
    for (const auto& entry : logic.GetFlagMan().GetFlags())
        places.push_back(entry.second.GetHome());
    for (std::uint8_t team = 0; team < 2; ++team) {
        for (const Geometry::Vector3& gate : logic.GetCapMan()->GetCapturePoints(team)) {
            places.push_back(gate);
        }
    }
    return places;
}

bool NearAKeep(const Geometry::Vector3& p, const std::vector<Geometry::Vector3>& places) {
    for (const Geometry::Vector3& place : places) {
        if (std::hypot(p.x - place.x, p.z - place.z) < kKeepRadius) return true;
    }
    return false;
}

// A bomb goes off on each placed block near a keep that the level made to
// break, one after the other, each where its block stood. Returns how many
// went off.
int BombTheKeeps(VumbaGameLogic& logic) {
    BlockMan& blocks = *logic.GetBlockMan();
    const std::vector<Geometry::Vector3> places = KeepPlaces(logic);
    std::vector<Geometry::Vector3> targets;
    for (const auto& entry : blocks.GetPlacedBlocks()) {
        const BlockDataPtr& block = entry.second;
        if (!block || !block->GetActor() || block->IsSolid() || block->IsFlag()) continue;
        const Geometry::Vector3 p = block->GetActor()->GetPosition();
        if (NearAKeep(p, places)) targets.push_back(p);
    }
    int exploded = 0;
    for (const Geometry::Vector3& target : targets) {
        ActorCreateParams request;
        request.position = target;
        logic.MakeBombParams(request);
        request.velocity = Geometry::Vector3{};
        ActorPtr actor;
        logic.CreateActor(request, actor);
        if (!actor) continue;
        blocks.ExplodeBomb(blocks.GetBlockData(actor->GetId()), actor->GetId(), 1);
        ++exploded;
    }
    return exploded;
}

TEST_P(BombedKeepsTest, EveryGateAndFlagStandStaysReachable) {
    BotMatch match(GetParam().level, 1);
    ASSERT_TRUE(match.Started());
    AI::AIMan* ai = AI::AIMan::Get();
    ASSERT_NE(ai, nullptr);
    match.Frame();
    ASSERT_EQ(KeepReach::Unreachable(match.Logic(), ai->GetSearchSpace()),
              std::vector<std::string>{})
        << "before any bomb";

    const std::size_t placedBefore = match.Logic().GetBlockMan()->GetPlacedBlocks().size();
    const int bombs = BombTheKeeps(match.Logic());
    // The explosions' events reach the bots' grid.
    for (int frame = 0; frame < 10; ++frame) match.Frame();

    // The walls and cover around the keeps still break: the bombs tore blocks out.
    if (GetParam().breaks) {
        EXPECT_GT(bombs, 0);
        EXPECT_LT(match.Logic().GetBlockMan()->GetPlacedBlocks().size(), placedBefore);
    } else {
        EXPECT_EQ(bombs, 0);
    }
    EXPECT_EQ(KeepReach::Unreachable(match.Logic(), ai->GetSearchSpace()),
              std::vector<std::string>{})
        << bombs << " bombs";
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, BombedKeepsTest,
    ::testing::Values(LevelCase{0, "Meadow", true}, LevelCase{1, "Corridors", true},
                      LevelCase{2, "Fortress", true}, LevelCase{3, "Steps", false},
                      LevelCase{4, "Quick", true}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
