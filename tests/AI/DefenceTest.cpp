// Bots defending their flags in whole games on a shipped level, through the
// game's own logic, machines and Config/: a carrier of their flag draws their
// throws, and a flag of theirs lying loose is taken back.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "AI/AIMan.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "tests/AI/BotMatch.h"

namespace AI {
namespace {

using Testing::BotMatch;

constexpr std::uint8_t kMeadow = 0;

GameLogicView::Player* LocalPlayer(BotMatch& match) {
    std::vector<GameLogicView::Player*> players;
    match.Logic().GetPlayerManager().GetAllPlayers(players);
    for (GameLogicView::Player* player : players) {
        if (player->GetActor() && !player->GetActor()->IsOfType(GameLogicView::ActorTypes::Bot())) {
            return player;
        }
    }
    return nullptr;
}

// The person takes a flag of the bots' team from its home and runs off with
// it, away from the home along the ground; the bots at home throw at it.
TEST(Defence, BotsThrowAtACarrierRunningPastTheirFlag) {
    BotMatch match(kMeadow, 1);
    ASSERT_TRUE(match.Started());
    match.RunUntil([] { return false; }, 6000);  // the bots take up their roles
    GameLogicView::Player* person = LocalPlayer(match);
    ASSERT_NE(person, nullptr);
    const std::uint16_t personId = person->GetActorId();
    const std::uint8_t defenders = person->GetTeam() == 0 ? 1 : 0;

    const GameLogicView::Flag* flag = nullptr;
    for (const auto& entry : match.Logic().GetFlagMan().GetFlags()) {
        if (entry.second.GetTeam() == defenders && entry.second.GetActor() &&
            entry.second.GetState() != GameLogicView::kFlagCarried) {
            flag = &entry.second;
        }
    }
    ASSERT_NE(flag, nullptr);
    const Geometry::Vector3 flagAt = flag->GetActor()->GetPosition();
    // The far side of the level from the flag, along x.
    const Geometry::Vector3 away{flagAt.x > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};

    std::size_t throwsByDefenders = 0;
    bool carrierKilled = false;
    bool grabbed = false;
    match.SetWatch([&](const GameLogicView::Testing::RecordingGameView::Record& record) {
        if (const auto* grab = record.As<EventTypes::EventUpdateFlagGrabbedData>()) {
            if (grab->playerId == personId) grabbed = true;
        } else if (const auto* thrown = record.As<EventTypes::EventUpdateThrowBlockData>()) {
            const GameLogicView::Player* thrower =
                match.Logic().GetPlayerManager().GetPlayer(thrown->throwerId);
            if (grabbed && thrower != nullptr && thrower->GetTeam() == defenders) {
                ++throwsByDefenders;
            }
        } else if (const auto* death = record.As<EventTypes::EventUpdateActorDeathData>()) {
            if (grabbed && death->deadId == personId) carrierKilled = true;
        }
    });

    // Onto the flag: the logic hands it over on contact.
    match.Logic().GetActor(personId)->SetPosition(
        Geometry::Add(flagAt, Geometry::Vector3{0.0f, 1.0f, 0.0f}));
    match.RunUntil([&] { return grabbed; }, 2000);
    ASSERT_TRUE(grabbed);
    match.RunUntil(
        [&] {
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorMove(personId, away));
            return carrierKilled;
        },
        10000);
    std::printf("throws at the carrier: %zu, carrier killed: %s\n", throwsByDefenders,
                carrierKilled ? "yes" : "no");
    EXPECT_GT(throwsByDefenders, 0u);
    EXPECT_TRUE(carrierKilled);
}

// Bots only: a flag off its home, dropped by a carrier or pushed off, is
// taken back by a player of its team before it goes home by itself.
TEST(Defence, ADroppedFlagIsRecoveredByItsTeam) {
    BotMatch match(kMeadow, 1, /*localPlayer*/ false);
    ASSERT_TRUE(match.Started());
    std::size_t drops = 0;
    std::size_t recoveredByTeam = 0;
    match.SetWatch([&](const GameLogicView::Testing::RecordingGameView::Record& record) {
        if (record.As<EventTypes::EventUpdateFlagDroppedData>() != nullptr) {
            ++drops;
        } else if (const auto* back = record.As<EventTypes::EventUpdateFlagRecoveredData>()) {
            if (back->recovererId != GameLogicView::kNoActorId) ++recoveredByTeam;
        }
    });
    match.RunUntil([&] { return recoveredByTeam > 0; }, 4 * 60 * 1000);
    std::printf("after %.1f s: flags dropped %zu, recovered by their team %zu\n",
                match.SimulatedMs() / 1000.0, drops, recoveredByTeam);
    EXPECT_GT(recoveredByTeam, 0u);
}

}  // namespace
}  // namespace AI
