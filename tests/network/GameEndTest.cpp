// The end of a hosted game on the host's side: when its network side shuts
// down after the game over, every client still gets everything up to the
// game over, also one that acknowledges only once a second, and the host lets
// each connection go once its peer acknowledged that, left, started again or
// stayed silent for too long. A new hosted game may start meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/ScoreMan.h"
#include "tests/network/NetFixtures.h"

using namespace NetTesting;

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint8_t kNoWinner = 0xFF;

std::size_t CountName(const EventList& events, const std::string& name) {
    const auto names = NamesOf(events);
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// The winner of the list's first game over, or -1.
int GameOverWinner(const EventList& events) {
    for (const auto& event : events) {
        if (const auto* over = event->GetDataAs<EventTypes::EventUpdateGameOverData>()) {
            return over->winningTeam;
        }
    }
    return -1;
}

class GameEndTest : public HostFixture {
protected:
    // How a peer answers once the host's game is over.
    enum class Answer { EveryFrame, OnceASecond, Never };

    PeerStub& Join(const char* address, uint8_t team = 0) {
        PeerStub& peer = Attempt(address, team);
        const std::size_t index = peers.size() - 1;
        heard.resize(peers.size());
        answers.resize(peers.size(), Answer::EveryFrame);
        for (int i = 0; i < 60 && CountName(heard[index], "LtVStartGame") == 0; ++i) Step();
        EXPECT_EQ(CountName(heard[index], "LtVStartGame"), 1u) << address;
        return peer;
    }

    // One host frame as GameRunner runs it: the logic with its views, then
    // the server view that closes. Each peer reads what came, and answers as
    // it is told to.
    void Step() {
        game->Frame(static_cast<int>(kFrameMs));
        if (closingView) closingView->VOnUpdate(static_cast<int>(kFrameMs));
        heard.resize(peers.size());
        answers.resize(peers.size(), Answer::EveryFrame);
        for (std::size_t p = 0; p < peers.size(); ++p) {
            EventList events = peers[p]->Receive(0);
            heard[p].insert(heard[p].end(), events.begin(), events.end());
            const bool due = answers[p] == Answer::EveryFrame ||
                             (answers[p] == Answer::OnceASecond && Now() % 1000 < kFrameMs);
            if (due) peers[p]->Acknowledge(peers[p]->id, Now());
        }
    }
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        return done();
    }

    // Team 0 captures every flag it plays for; the game over follows after
    // the logic's delay. As the screen flow does on it, the host then shuts
    // its network side down (GameRunner::OnShutDownNetView).
    void WinAndShutDown() {
        const std::size_t before = game->View().Count("LtVGameOver");
        for (int32_t i = 0; i < GameLogicView::ScoreMan::ReadNumFlags(); ++i) {
            game->Logic().GetScoreMan()->OnFlagCaptured(1);
        }
        ASSERT_TRUE(StepUntil([&] { return game->View().Count("LtVGameOver") > before; }, 400));
        game->Logic().RemoveView(view->GetViewId());
        view->Close();
        closingView = view;
    }

    std::vector<EventList> heard;
    std::vector<Answer> answers;
    std::shared_ptr<GameLogicView::NetworkServerView> closingView;
};

}  // namespace

TEST_F(GameEndTest, EveryClientGetsTheGameOverAndIsLetGoOnceItAcknowledgedOrLeftOrWentQuiet) {
    ASSERT_TRUE(game->StartGame(0));
    struct Case {
        const char* address;
        Answer answer;
        // Closed this long after the game over at the latest (ms).
        uint32_t closedWithin;
    };
    const Case cases[] = {
        {"127.0.0.2", Answer::EveryFrame, 100},
        {"127.0.0.3", Answer::OnceASecond, 1100},
        // Receives it, but never says so: the host waits as long as it may.
        {"127.0.0.4", Answer::Never, Networking::NetworkManager::kClosingLimit + 100},
    };
    game->View().Listen("ClientToBot");
    for (const Case& c : cases) Join(c.address, static_cast<uint8_t>(peers.size() % 2));
    for (std::size_t p = 0; p < peers.size(); ++p) {
        answers[p] = cases[p].answer;
        heard[p].clear();
    }
    const std::size_t botsBefore = game->View().Count("ClientToBot");

    WinAndShutDown();
    const uint32_t over = Now();
    std::vector<uint32_t> closedAt(peers.size(), 0);
    StepUntil(
        [&] {
            for (std::size_t p = 0; p < peers.size(); ++p) {
                if (closedAt[p] == 0 && manager->GetConnection(p) == nullptr) closedAt[p] = Now();
            }
            return closingView->IsClosed();
        },
        600);
    ASSERT_TRUE(closingView->IsClosed());
    for (std::size_t p = 0; p < peers.size(); ++p) {
        const Case& c = cases[p];
        const auto names = NamesOf(heard[p]);
        const auto victory = std::find(names.begin(), names.end(), "LtVTeamVictory");
        const auto gameOver = std::find(names.begin(), names.end(), "LtVGameOver");
        EXPECT_NE(victory, names.end()) << c.address;
        EXPECT_LT(victory, gameOver) << c.address;
        EXPECT_EQ(GameOverWinner(heard[p]), 0) << c.address;
        // Slot p: the peers joined in order into the free slots.
        EXPECT_GT(closedAt[p], over) << c.address;
        EXPECT_LE(closedAt[p] - over, c.closedWithin) << c.address;
    }
    // A peer that never acknowledged was not let go early.
    EXPECT_GE(closedAt[2] - over, Networking::NetworkManager::kClosingLimit);
    // The game is over: nobody's player goes to a bot.
    EXPECT_EQ(game->View().Count("ClientToBot"), botsBefore);
    EXPECT_EQ(manager->GetClientCount(), 0);
}

TEST_F(GameEndTest, AClosingHostAdmitsNobodyAndLetsAClientThatLeftOrStartsAgainGoAtOnce) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& leaving = Join("127.0.0.2");
    PeerStub& restarting = Join("127.0.0.3", 1);
    answers.assign(peers.size(), Answer::Never);
    WinAndShutDown();
    Step();
    ASSERT_NE(manager->GetConnection(0), nullptr);
    ASSERT_NE(manager->GetConnection(1), nullptr);

    // A client leaves with one datagram that acknowledges what arrived.
    leaving.Acknowledge(leaving.id, Now());
    Step();
    Step();
    EXPECT_EQ(manager->GetConnection(0), nullptr);
    // A client started again from the same address asks to join again: the
    // host, closed, does not answer, but neither holds the old slot for it.
    restarting.ConnectTo(host);
    restarting.Send({std::make_shared<Networking::EventClientConnect>(1)}, 0, Now());
    PeerStub stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.5"));
    stranger.ConnectTo(host);
    stranger.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0, Now());
    const std::size_t heardBefore = heard[1].size();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(manager->GetConnection(1), nullptr);
    EXPECT_TRUE(closingView->IsClosed());
    EXPECT_TRUE(stranger.Receive(0).empty());
    EXPECT_EQ(stranger.datagrams, 0u);
    EXPECT_EQ(heard[1].size(), heardBefore);
}

TEST_F(GameEndTest, ANewHostedGameWhileAClientStillClosesServesNewcomersAndLetsTheOldOneGo) {
    ASSERT_TRUE(game->StartGame(0));
    Join("127.0.0.2");
    answers[0] = Answer::OnceASecond;
    heard[0].clear();
    WinAndShutDown();
    Step();
    ASSERT_NE(manager->GetConnection(0), nullptr) << "acknowledged too soon to test the overlap";

    // The host's person hosts again at once (GameRunner reopens the view).
    view->Reopen(&game->Logic());
    game->Logic().AddView(view);
    closingView.reset();
    const std::size_t startsBefore = game->View().Count("LtVStartGame");
    game->Queue(std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(0));
    ASSERT_TRUE(StepUntil([&] { return game->View().Count("LtVStartGame") > startsBefore; }, 20));
    PeerStub& newcomer = Join("127.0.0.3", 1);
    EXPECT_EQ(newcomer.id, 1);  // the old client's slot is not free yet
    for (int i = 0; i < 100; ++i) Step();

    // The old client got its game's end and nothing of the new game, and
    // went; the newcomer plays on.
    EXPECT_EQ(manager->GetConnection(0), nullptr);
    EXPECT_EQ(GameOverWinner(heard[0]), 0);
    const auto names = NamesOf(heard[0]);
    const auto gameOver = std::find(names.begin(), names.end(), "LtVGameOver");
    EXPECT_EQ(std::count(gameOver, names.end(), "LtVStartGame"), 0);
    EXPECT_EQ(std::count(gameOver, names.end(), "LtVEventUpdateCreateActor"), 0);
    ASSERT_NE(manager->GetConnection(1), nullptr);
    EXPECT_EQ(manager->GetClientCount(), 1);
    EXPECT_TRUE(view->GetNetworkManager()->IsOpen());
    EXPECT_GT(CountName(heard[1], "ClientIsAlive"), 0u);
}

TEST_F(GameEndTest, AHostThatLeavesARunningGameSendsItsClientsAGameOverWithoutAWinner) {
    ASSERT_TRUE(game->StartGame(0));
    Join("127.0.0.2");
    heard[0].clear();
    // The pause menu's quit: the network side shuts down before the game
    // ends, so no game over of the logic's goes out.
    game->Logic().RemoveView(view->GetViewId());
    view->Close();
    closingView = view;
    ASSERT_TRUE(StepUntil([&] { return closingView->IsClosed(); }, 60));
    EXPECT_EQ(CountName(heard[0], "LtVGameOver"), 1u);
    EXPECT_EQ(GameOverWinner(heard[0]), kNoWinner);
}
