// Where a client's person starts in a hosted game: the host's real logic and
// server view on shipped Fortress with its bots, a client of our own joining
// through the host's join path once the game has run a while.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/Actor.h"
#include "gamelogic/ActorTypes.h"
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
            const std::vector<NetTesting::EventList> received = Frames(1);
            for (const auto& event : received[index]) {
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

// Each side's spawn points take turns, so a side's next point depends on how
// many of its players have died before the client joins: on Fortress a late
// joiner stood at the back of its fortress, out of the other side's way, for
// minutes, while the host's person stood by its flags. The joiner starts at
// the mirror image of where the host's person first stood.
TEST_F(HostedJoinTest, ALateJoinerStartsAtTheMirrorImageOfTheHostsPersonsStart) {
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, kFortress);
    ASSERT_TRUE(game->StartGame(0));
    Frames(2);  // every player's first spawn
    std::vector<Player*> hosts;
    std::vector<Player*> team;
    game->Logic().GetPlayerManager().GetTeamPlayers(hosts, 0);
    game->Logic().GetPlayerManager().GetTeamPlayers(team, kClientTeam);
    ASSERT_FALSE(hosts.empty());
    ASSERT_GE(team.size(), 2u);
    // The host's person is made before the bots; the client takes over its
    // team's first bot.
    Player& host = *hosts[0];
    Player& taken = *team[0];
    ASSERT_TRUE(host.GetActor()->IsOfType(GameLogicView::ActorTypes::Character()));
    const std::vector<Vector3> hostStart = SpawnsOf(host.GetActorId());
    ASSERT_EQ(hostStart.size(), 1u);

    // Deaths move both sides' turns on; everyone comes back elsewhere.
    for (Player* player : {&host, team[0], team[1]}) {
        player->Kill(Vector3{1.0f, 0.0f, 0.0f}, player->GetPosition(),
                     game->Logic().GetPlayerManager(), GameLogicView::kNoActorId, 0.0f);
    }
    Play(kPastRespawnMs);
    for (const Player* player : {&host, &taken}) {
        const std::vector<Vector3> spawns = SpawnsOf(player->GetActorId());
        ASSERT_EQ(spawns.size(), 2u);
        ASSERT_FALSE(SamePlace(spawns[0], spawns[1]));
    }

    game->View().Clear();
    JoinRunningGame("127.0.0.2", kClientTeam);
    const auto* joined = game->View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->team, kClientTeam);
    EXPECT_EQ(joined->playerId, taken.GetActorId());
    const std::vector<Vector3> start = SpawnsOf(joined->playerId);
    ASSERT_EQ(start.size(), 1u);
    const Vector3 mirror{-hostStart[0].x, hostStart[0].y, hostStart[0].z};
    EXPECT_TRUE(SamePlace(start[0], mirror))
        << "started at (" << start[0].x << ", " << start[0].z << "), the host's person at ("
        << hostStart[0].x << ", " << hostStart[0].z << ")";
    EXPECT_FALSE(taken.IsDead());
}

}  // namespace
