// Where a client's person starts in a hosted game: the host's real logic and
// server view on shipped Fortress with its bots, a client of our own joining
// through the host's join path once the game has run a while.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "tests/network/NetFixtures.h"

namespace {

using GameLogicView::Player;
using Geometry::Vector3;

constexpr uint8_t kFortress = 2;
constexpr uint8_t kClientTeam = 1;
// [LOGIC] RespawnDelay of the shipped Config.ini, and a little more.
constexpr int kPastRespawnMs = 5000 + 200;

class HostedJoinTest : public NetTesting::HostFixture {
protected:
    // Where the actor stood after each of its spawns, in order.
    std::vector<Vector3> SpawnsOf(uint16_t actorId) const {
        std::vector<Vector3> points;
        for (const auto* spawn :
             game->View().All<EventTypes::EventUpdateActorSpawnData>("LtVUpdateActorSpawn")) {
            if (spawn->actorId == actorId) points.push_back(spawn->position);
        }
        return points;
    }
    // A client that asks to join the team and is sent the running game.
    void JoinRunningGame(const char* address, uint8_t team) {
        Attempt(address, team);
        const std::size_t index = peers.size() - 1;
        for (int i = 0; i < 40; ++i) {
            for (const auto& event : Frames(1)[index]) {
                if (event->GetName() == std::string("LtVStartGame")) return;
            }
        }
        ADD_FAILURE() << "the client was never sent the game";
    }
    // Host frames of the default step until the game time has passed.
    void Play(int ms) {
        for (int played = 0; played < ms; played += GameLogicView::Testing::HeadlessLogic::kStepMs)
            Frames(1);
    }
};

bool SamePlace(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.z - b.z) < 0.01f;
}

// Team 1's spawn points take turns, so the team's next point depends on how
// many of its players have died before the client joins: on Fortress a late
// joiner stood at the back of its fortress, out of the other side's way, for
// minutes. It starts where the bot it takes over first stood, as a client
// joining at the level's start does.
TEST_F(HostedJoinTest, ALateJoinerStartsWhereItsBotFirstStood) {
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, kFortress);
    ASSERT_TRUE(game->StartGame(0));
    Frames(2);  // every player's first spawn
    std::vector<Player*> team;
    game->Logic().GetPlayerManager().GetTeamPlayers(team, kClientTeam);
    ASSERT_GE(team.size(), 2u);
    // The team's first bot is the one a joining person takes over.
    Player& taken = *team[0];
    const std::vector<Vector3> firstSpawns = SpawnsOf(taken.GetActorId());
    ASSERT_EQ(firstSpawns.size(), 1u);

    // Two deaths move the team's turn on; the first bot comes back elsewhere.
    for (Player* bot : {team[0], team[1]}) {
        bot->Kill(Vector3{1.0f, 0.0f, 0.0f}, bot->GetPosition(), game->Logic().GetPlayerManager(),
                  GameLogicView::kNoActorId, 0.0f);
    }
    Play(kPastRespawnMs);
    const std::vector<Vector3> respawns = SpawnsOf(taken.GetActorId());
    ASSERT_EQ(respawns.size(), 2u);
    ASSERT_FALSE(SamePlace(respawns[1], firstSpawns[0]));

    game->View().Clear();
    JoinRunningGame("127.0.0.2", kClientTeam);
    const auto* joined = game->View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->team, kClientTeam);
    EXPECT_EQ(joined->playerId, taken.GetActorId());
    const std::vector<Vector3> start = SpawnsOf(joined->playerId);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(SamePlace(start[0], firstSpawns[0]))
        << "started at (" << start[0].x << ", " << start[0].z << "), first stood at ("
        << firstSpawns[0].x << ", " << firstSpawns[0].z << ")";
    EXPECT_FALSE(taken.IsDead());
}

}  // namespace
