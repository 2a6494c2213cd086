// A flag walled in on all sides: the other team's bots find the way shut,
// fetch a bomb, blow the wall open and reach the flag. Fortress, with the one
// gate of the Angels' fortress closed by a wall block as tall as its walls.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "AI/AIMan.h"
#include "AI/AStar.h"
#include "AI/SearchRequest.h"
#include "AI/SearchSpace.h"
#include "events/BlockEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/Actor.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/FlagMan.h"
#include "tests/AI/BotMatch.h"

namespace AI {
namespace {

using Geometry::Vector3;
using Testing::BotMatch;

constexpr std::uint8_t kFortress = 2;
constexpr std::uint8_t kAngels = 0, kDemons = 1;
// The Angels' gate: two cells wide and deep in the north wall of their
// fortress, whose walls stand four high.
const Vector3 kGateCentre{-47.0f, 2.0f, -13.0f};
const Vector3 kGateSize{2.0f, 4.0f, 2.0f};
// The Angels' fortress, walls included.
constexpr float kFortressMinX = -52.0f, kFortressMaxX = -33.0f;
constexpr float kFortressMinZ = -14.0f, kFortressMaxZ = 14.0f;

// A bomb bursting against the outside of a wall is on the fortress too.
constexpr float kBurstOnTheWall = 2.0f;

bool OnFortress(const Vector3& p) {
    return p.x >= kFortressMinX - kBurstOnTheWall && p.x <= kFortressMaxX + kBurstOnTheWall &&
           p.z >= kFortressMinZ - kBurstOnTheWall && p.z <= kFortressMaxZ + kBurstOnTheWall;
}

// The blocked cells of the fortress, as high as its walls.
std::size_t FortressCells() {
    const SearchSpace& space = AIMan::Get()->GetSearchSpace();
    std::size_t blocked = 0;
    for (float x = kFortressMinX; x < kFortressMaxX; x += 1.0f) {
        for (float z = kFortressMinZ; z < kFortressMaxZ; z += 1.0f) {
            for (float y = 0.5f; y < 4.0f; y += 1.0f) {
                blocked += space.IsBlocked(Vector3{x + 0.5f, y, z + 0.5f}) ? 1 : 0;
            }
        }
    }
    return blocked;
}

void CloseTheGate(GameLogicView::VumbaGameLogic& logic) {
    GameLogicView::ActorCreateParams wall;
    wall.position = kGateCentre;
    wall.scale = kGateSize;
    wall.params = GameLogicView::ActorParams(kAngels, 0, GameLogicView::ActorTypes::MasslessBox());
    GameLogicView::ActorPtr made;
    logic.CreateActor(wall, made);
    ASSERT_TRUE(made);
}

// A Demon's flag search from the middle of the level to an Angel flag, run
// to its end.
FlagSearchOutcome SearchForAngelFlag(GameLogicView::VumbaGameLogic& logic) {
    AIMan* ai = AIMan::Get();
    FlagSearchOutcome outcome;
    const GameLogicView::Flag* target = nullptr;
    for (const auto& entry : logic.GetFlagMan().GetFlags()) {
        if (entry.second.GetTeam() == kAngels && entry.second.GetActor()) target = &entry.second;
    }
    if (target == nullptr || ai == nullptr) return outcome;
    Vector3 goal = target->GetActor()->GetPosition();
    goal.y -= 1.5f;
    const SearchSpace& space = ai->GetSearchSpace();
    ai->GetSearch().AddRequest(std::make_unique<FlagSearchRequest>(
        space, space.GetGroundPosition({0.5f, 1.0f, 12.5f}), goal, kDemons, outcome));
    for (int i = 0; i < 10000 && outcome.status != FlagSearchOutcome::FOUND &&
                    outcome.status != FlagSearchOutcome::FAILED;
         ++i) {
        ai->GetSearch().Update();
    }
    return outcome;
}

// In some matches the Angels take blocks out of their own walls for throwing
// and open a way in before any bomb flies; this seed is not one of them.
constexpr std::uint32_t kSeed = 6;

TEST(WalledFlag, ABombOpensTheWallAndTheFlagIsReached) {
    BotMatch match(kFortress, kSeed);
    ASSERT_TRUE(match.Started());
    EXPECT_EQ(SearchForAngelFlag(match.Logic()).status, FlagSearchOutcome::FOUND);
    CloseTheGate(match.Logic());
    const FlagSearchOutcome shut = SearchForAngelFlag(match.Logic());
    EXPECT_EQ(shut.status, FlagSearchOutcome::FAILED);
    EXPECT_FALSE(shut.wallSpots.empty());

    const std::size_t closedCells = FortressCells();
    std::size_t bombsOnTheFortress = 0;
    std::optional<std::uint64_t> grabbedAt;
    match.SetWatch([&](const GameLogicView::Testing::RecordingGameView::Record& record) {
        if (const auto* blast = record.As<EventTypes::EventUpdateExplosionData>()) {
            if (!grabbedAt && blast->throwerTeam == kDemons && OnFortress(blast->position)) {
                ++bombsOnTheFortress;
            }
        } else if (const auto* grab = record.As<EventTypes::EventUpdateFlagGrabbedData>()) {
            if (!grabbedAt && grab->playerTeam == kDemons && grab->flagTeam == kAngels) {
                grabbedAt = match.SimulatedMs();
            }
        }
    });
    match.RunUntil([&] { return grabbedAt.has_value(); }, 3 * 60 * 1000);
    std::printf("Demons' bombs on the Angels' fortress: %zu; an Angel flag grabbed after %.1f s\n",
                bombsOnTheFortress, grabbedAt ? *grabbedAt / 1000.0 : -1.0);
    ASSERT_TRUE(grabbedAt.has_value());
    EXPECT_GT(bombsOnTheFortress, 0u);
    // The fortress stands no longer whole.
    EXPECT_LT(FortressCells(), closedCells);
}

}  // namespace
}  // namespace AI
