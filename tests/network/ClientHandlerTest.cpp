// A client's side of network play with a real NetworkClientLogic and a peer of
// ours as the host: the handshake, the server list, what it holds back, what
// it takes from whom, and a host that falls silent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/ClientEventHandler.h"
#include "network/NetworkClientLogic.h"
#include "tests/network/NetFixtures.h"

using namespace NetTesting;
using GameLogicView::GlobalGameState;

namespace {

// Each case gets a real NetworkClientLogic bound to a port the system picks, a PeerStub playing
// the host on loopback, and `heard`, which records the names of five logic-to-view events in the
// order the client raised them.
class ClientHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Networking::NetworkSettings settings;
        // Port 0 lets the system choose a free port. A loopback broadcast address keeps
        // announcements on this machine.
        settings.port = 0;
        settings.broadcastAddress = "127.0.0.1";
        // The override is set before FreshClient creates the client, so the client's network
        // manager is built with these settings. TearDown puts the defaults back.
        Networking::NetworkManager::OverrideSettings(settings);
        ASSERT_TRUE(host.Open("127.0.0.1"));
        FreshClient();
        // Only these five names are recorded. Each listener is registered under `recorder`, and
        // the cases compare `heard` against exact lists, so both order and count matter.
        for (const char* name : {"LtVEventUpdateServerList", "LtVGameOver", "LtVStartGame",
                                 "LtVEventUpdateCreateActor", "LtVUpdateActorMove"}) {
            EventSystem::EventManager::Get().AddListener(EventSystem::EventType(name), &recorder,
                                                         [this](const EventSystem::IEvent& event) {
                                                             heard.push_back(event.GetName());
                                                             return false;
                                                         });
        }
    }
    // The client is destroyed before the drain, so events its teardown queues are handled within
    // this case. GlobalGameState is a shared instance, and a case that assigns an id sets the
    // flag, so it is cleared here for the next case.
    void TearDown() override {
        client.reset();
        Drain();
        Networking::NetworkManager::OverrideSettings(std::nullopt);
        GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_CLIENT_ID_ASSIGNED, 0);
    }
    // A new client logic on a port of its own; the host peer's stream to it
    // starts afresh.
    void FreshClient() {
        // The old client must be gone, and its queued events handled, before the new one opens its
        // socket and registers its listeners.
        client.reset();
        Drain();
        client = std::make_unique<GameLogicView::NetworkClientLogic>(GameLogicView::PerfSetting{});
        manager = client->GetNetworkManager();
        ASSERT_NE(manager, nullptr);
        // If the role handler is not a ClientEventHandler, the cast gives null and the assertion
        // stops the case.
        handler = dynamic_cast<Networking::ClientEventHandler*>(manager->GetRoleHandler());
        ASSERT_NE(handler, nullptr);
        // The client's address is loopback plus the port its socket actually bound, because port 0
        // left the choice to the system.
        ASSERT_TRUE(
            Platform::MakeAddress("127.0.0.1", manager->GetSocket().GetBoundPort(), clientAddress));
        host.ConnectTo(clientAddress);
    }
    static void Drain() {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }
    // Client frames of 16 ms; the host peer reads and acknowledges after each.
    EventList Frames(int count) {
        EventList received;
        for (int i = 0; i < count; ++i) {
            EventSystem::SafeTickEventManager();
            client->OnUpdate(16);
            now += 16;
            EventList events = host.Receive(1);
            received.insert(received.end(), events.begin(), events.end());
            host.Acknowledge(0, now);
        }
        return received;
    }
    // The event is queued, not triggered, so the connection starts only at the next tick, inside
    // the next Frames call.
    void Connect() {
        EventSystem::SafeQueueEventPtr(
            std::make_shared<Networking::EventConnectToServer>(0, host.Address()));
    }

    std::unique_ptr<GameLogicView::NetworkClientLogic> client;
    Networking::NetworkManager* manager = nullptr;
    Networking::ClientEventHandler* handler = nullptr;
    PeerStub host;
    sockaddr_in clientAddress{};
    // This is the host side's clock for Send and Acknowledge. Only Frames and the cases that add
    // 16 themselves advance it, while the client's own time moves through OnUpdate(16).
    uint32_t now = 0;
    EventSystem::EventRegistry recorder;
    std::vector<std::string> heard;
};

std::size_t CountName(const EventList& events, const std::string& name) {
    std::size_t count = 0;
    for (const auto& event : events) count += event->GetName() == name ? 1 : 0;
    return count;
}

}  // namespace

// The same announcement is sent before and after Connect. Only the first one updates the server
// list.
TEST_F(ClientHandlerTest, ListsAnnouncementsUntilItConnects) {
    host.Send({std::make_shared<Networking::EventServerBroadcast>("Vumba", 1, 3, 2)}, 0);
    Frames(3);
    ASSERT_EQ(heard, (std::vector<std::string>{"LtVEventUpdateServerList"}));

    Connect();
    Frames(2);
    EXPECT_TRUE(handler->IsConnecting());
    host.Send({std::make_shared<Networking::EventServerBroadcast>("Vumba", 1, 3, 2)}, 0);
    Frames(3);
    // `heard` still holds only the entry from the first announcement.
    EXPECT_EQ(heard.size(), 1u);  // none while connecting
}

TEST_F(ClientHandlerTest, HandshakeRepeatsTheAttemptHoldsBackCommandsAndStartsOnTheHostsWord) {
    // States: neither, connecting (attempts about every 500 ms), connected.
    EXPECT_FALSE(handler->IsConnecting());
    Connect();
    // 70 frames are 1120 ms. An attempt about every 500 ms gives three or four attempts, depending
    // on when the first one leaves, hence the range below.
    const EventList attempts = Frames(70);  // 1.1 s unanswered
    EXPECT_TRUE(handler->IsConnecting());
    EXPECT_GE(CountName(attempts, "ClientConnectionAttempt"), 3u);
    EXPECT_LE(CountName(attempts, "ClientConnectionAttempt"), 4u);
    EXPECT_EQ(CountName(attempts, "ClientIsAlive"), 0u);  // no reliable packet without an id

    host.Send({std::make_shared<Networking::EventAssignClientID>(2)}, 0);
    EventList before = Frames(8);
    EXPECT_TRUE(handler->IsConnected());
    EXPECT_FALSE(handler->IsConnecting());
    EXPECT_EQ(manager->GetOwnClientId(), 2);
    EXPECT_TRUE(GlobalGameState::Instance()->GetFlag(GameLogicView::FLAG_CLIENT_ID_ASSIGNED));
    // Between its id and the start a keep-alive leaves every frame.
    EXPECT_GE(CountName(before, "ClientIsAlive"), 5u);
    // 40 frames are 640 ms, longer than the roughly 500 ms between attempts, so a repeated attempt
    // would have shown here.
    EXPECT_EQ(CountName(Frames(40), "ClientConnectionAttempt"), 0u);

    EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventCommandWhistle>(5));
    // The proof that this whistle was dropped comes later: two whistles are queued in all, yet
    // only one appears after the start.
    EXPECT_EQ(CountName(Frames(3), "VtLWhistle"), 0u);  // dropped, not delayed

    host.Send({std::make_shared<EventTypes::EventUpdateStartGame>()}, 0);
    Frames(3);
    EXPECT_TRUE(manager->IsGameStarted());
    EXPECT_TRUE(GlobalGameState::Instance()->GetFlag(GameLogicView::FLAG_GAME_STARTED));
    EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventCommandWhistle>(5));
    const EventList after = Frames(70);
    EXPECT_EQ(CountName(after, "VtLWhistle"), 1u);
    // 70 frames are 1120 ms, which holds one interval of the one-second keep-alive.
    EXPECT_EQ(CountName(after, "ClientIsAlive"), 1u);  // once a second now
}

TEST_F(ClientHandlerTest, TakesUpdatesOnlyFromItsHostAndMakesEachActorOnce) {
    Connect();
    Frames(2);
    // The id and the start go in one burst. `heard` is then cleared, so only what follows is
    // judged.
    host.Send({std::make_shared<Networking::EventAssignClientID>(0)}, 0);
    host.Send({std::make_shared<EventTypes::EventUpdateStartGame>()}, 0);
    Frames(3);
    heard.clear();

    PeerStub stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.9"));
    stranger.ConnectTo(clientAddress);
    stranger.Send({std::make_shared<EventTypes::EventUpdateGameOver>(0xFF, 0)}, 0);
    // A host never commands a client's view.
    host.Send({std::make_shared<EventTypes::EventCommandActorMove>(1, Geometry::Vector3{})}, 0);
    Frames(3);
    EXPECT_TRUE(heard.empty());

    const auto create = [](uint16_t id) {
        return std::make_shared<EventTypes::EventUpdateCreateActor>(
            id, Geometry::Vector3{}, Geometry::Quaternion{}, Geometry::Vector3{1, 1, 1},
            GameLogicView::ObjectStateTags{}, 0, Geometry::Vector3{1, 1, 1}, "box", 1);
    };
    const auto move = [](uint16_t id) {
        return std::make_shared<EventTypes::EventUpdateActorMove>(id, Geometry::Vector3{},
                                                                  Geometry::Quaternion{});
    };
    // The second create of actor 10 must add nothing. Actor 11 was never created, so its move must
    // not reach the view either. That leaves one create and one move.
    host.Send({create(10), create(10), move(10), move(11)}, 0);
    Frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"LtVEventUpdateCreateActor", "LtVUpdateActorMove"}));
}

TEST_F(ClientHandlerTest, ASilentHostEndsTheGame) {
    Connect();
    Frames(2);
    host.Send({std::make_shared<Networking::EventAssignClientID>(0)}, 0);
    Frames(2);
    heard.clear();
    // These frames skip Frames, so the host neither reads nor acknowledges anything. 700 frames
    // give up to 11.2 s, and the loop stops at the first event heard.
    for (int frame = 0; frame < 700 && heard.empty(); ++frame) {
        EventSystem::SafeTickEventManager();
        client->OnUpdate(16);
    }
    ASSERT_EQ(heard, (std::vector<std::string>{"LtVGameOver"}));
    // After the game ends, the manager no longer holds a connection in slot 0.
    EXPECT_EQ(manager->GetConnection(0), nullptr);
}

TEST_F(ClientHandlerTest, AClientWhoseAttemptTheHostLostAttemptsAgainOnAFreshConnection) {
    Connect();
    Frames(2);
    host.Send({std::make_shared<Networking::EventAssignClientID>(2)}, 0, now);
    Frames(2);
    ASSERT_TRUE(handler->IsConnected());
    struct Case {
        const char* what;
        bool hostKeepsTalking;  // a keep-alive a second, as a host with the slot sends
        bool attemptsAgain;
    };
    const Case cases[] = {{"a host that keeps sending", true, false},
                          {"a host that went quiet after the id", false, true}};
    // The cases run in order on the same client. The first shows that a host's keep-alives hold
    // the connection. The second starts where the first left off, with the host now silent.
    for (const Case& c : cases) {
        // This local list shadows the fixture's `heard` and collects what the client sent in this
        // case.
        EventList heard;
        // 4 × 1000 / 16 = 250 frames, that is 4000 ms. A keep-alive every 62 frames comes every
        // 992 ms.
        for (int frame = 0; frame < 4 * 1000 / 16; ++frame) {
            if (c.hostKeepsTalking && frame % 62 == 0) {
                host.Send({std::make_shared<Networking::EventClientIsAlive>(0)}, 0, now);
            }
            EventList events = Frames(1);
            heard.insert(heard.end(), events.begin(), events.end());
        }
        EXPECT_EQ(CountName(heard, "ClientConnectionAttempt") > 0, c.attemptsAgain) << c.what;
    }
    // The attempt again comes on a fresh stream: its client id is taken
    // from a host that starts its ids afresh, and the game starts.
    EXPECT_FALSE(handler->IsConnected());
    // Slot 0 now holds a connection that has released nothing from the host, which shows the
    // client opened a new stream.
    EXPECT_EQ(manager->GetConnection(0)->lastReliableReleased, 0);
    // The host's peer also starts its stream afresh, to match the client's new connection.
    host.ConnectTo(clientAddress);
    host.Send({std::make_shared<Networking::EventAssignClientID>(1)}, 0, now);
    host.Send({std::make_shared<EventTypes::EventUpdateStartGame>()}, 0, now);
    Frames(3);
    EXPECT_TRUE(handler->IsConnected());
    EXPECT_EQ(manager->GetOwnClientId(), 1);
    EXPECT_TRUE(manager->IsGameStarted());
}

// For each case, the listener collects the winner of every game over. The time from the host's
// last packet to the ending is then checked against that case's limit.
TEST_F(ClientHandlerTest, AHostGoneAfterItsVictoryEndsTheGameWithThatWinnerAsItsGameOverWould) {
    struct Case {
        const char* what;
        bool victory;
        // The host's silence after which the client ends the game (ms).
        uint32_t limit;
        uint8_t winner;
    };
    const Case cases[] = {
        {"a victory heard", true, Networking::NetworkManager::kSilenceAfterVictory, 1},
        {"no victory heard", false, Networking::NetworkManager::kSilenceLimit, 0xFF},
    };
    for (const Case& c : cases) {
        // Each case gets its own client and host stream, so the first case's ending cannot carry
        // over.
        FreshClient();
        std::vector<int> winners;
        EventSystem::EventRegistry endings;
        EventSystem::EventManager::Get().AddListener(
            EventTypes::EventUpdateGameOver::StaticType(), &endings,
            [&](const EventSystem::IEvent& event) {
                // Only events whose data is a game-over record are counted. Any other data gives
                // null and is skipped.
                if (const auto* data = event.GetDataAs<EventTypes::EventUpdateGameOverData>()) {
                    winners.push_back(data->winningTeam);
                }
                return false;
            });
        Connect();
        Frames(2);
        host.Send({std::make_shared<Networking::EventAssignClientID>(0)}, 0, now);
        host.Send({std::make_shared<EventTypes::EventUpdateStartGame>()}, 0, now);
        if (c.victory) host.Send({std::make_shared<EventTypes::EventUpdateTeamVictory>(1)}, 0, now);
        Frames(3);
        // The host's last word; from here on it says nothing.
        host.Send({std::make_shared<Networking::EventClientIsAlive>(0)}, 0, now);
        EventSystem::SafeTickEventManager();
        client->OnUpdate(16);
        now += 16;
        const uint32_t quietSince = now;
        // The loop runs at most 1000 frames (16 s) and stops at the first game over.
        for (int frame = 0; frame < 1000 && winners.empty(); ++frame) {
            EventSystem::SafeTickEventManager();
            client->OnUpdate(16);
            now += 16;
        }
        ASSERT_EQ(winners.size(), 1u) << c.what;
        EXPECT_EQ(winners[0], c.winner) << c.what;
        // The ending must come after the limit, and no more than 100 ms past it, which is about
        // six frames of 16 ms.
        EXPECT_GT(now - quietSince, c.limit) << c.what;
        EXPECT_LE(now - quietSince, c.limit + 100) << c.what;
    }
}

TEST_F(ClientHandlerTest, ALeavingClientAcknowledgesWhatArrivedFromTheHost) {
    Connect();
    Frames(2);
    host.Send({std::make_shared<Networking::EventAssignClientID>(0)}, 0, now);
    host.Send({std::make_shared<EventTypes::EventUpdateStartGame>()}, 0, now);
    Frames(3);
    // The game over arrives; the client leaves before it sends anything.
    host.Send({std::make_shared<EventTypes::EventUpdateGameOver>(0, 0)}, 0, now);
    EventSystem::SafeTickEventManager();
    client->OnUpdate(16);
    // After one update, the game over has arrived, but no acknowledgement has gone back yet.
    ASSERT_FALSE(host.Link().HasAllReliable());
    // Destroying the client is the only thing that can still send the acknowledgement. The host
    // then reads whatever the departing client sent.
    client.reset();
    host.Receive(50);
    EXPECT_TRUE(host.Link().HasAllReliable());
}
