/*
 * Exercises the host-side NetworkManager over real loopback UDP. The fixture creates a host
 * manager on a free port with a pass-through role handler, and opens a plain socket that plays the
 * client in slot 0. Each test either queues events and reads the raw packets back through that
 * socket, or writes raw datagrams and inspects what one Process call leaves in the incoming list.
 * The last two tests load NetworkSettings from temporary ini files and environment variables, and
 * a small guard puts an environment variable back when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/NetworkManager.h"
#include "platform/net/UdpSocket.h"

using Networking::NetworkManager;
using Networking::NetworkSettings;
using Networking::Packet;

namespace {

// A host manager on a free loopback port, and a socket of ours standing in
// for a client in slot 0.
class NetworkManagerTest : public ::testing::Test {
protected:
    // The override comes before Create so that the manager binds port 0, a free port the system
    // picks, and broadcasts on loopback. The checks after Create confirm a real port was bound
    // before both address structures are built from it.
    void SetUp() override {
        NetworkSettings settings;
        settings.port = 0;
        settings.broadcastAddress = "127.0.0.1";
        NetworkManager::OverrideSettings(settings);
        manager = NetworkManager::Create(&incoming, true);
        ASSERT_NE(manager, nullptr);
        // The transport alone: a handler that lets everything through.
        manager->SetRoleHandler(std::make_unique<Networking::BaseEventHandler>());
        ASSERT_NE(manager->GetSocket().GetBoundPort(), 0);
        ASSERT_TRUE(client.Open());
        ASSERT_TRUE(client.Bind(0));
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", manager->GetSocket().GetBoundPort(), host));
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", client.GetBoundPort(), clientAddress));
    }
    // Destroys the shared manager and clears the override so later tests load real settings, then
    // ticks the event manager to flush anything this test left queued.
    void TearDown() override {
        NetworkManager::Destroy();
        NetworkManager::OverrideSettings(std::nullopt);
        EventSystem::SafeTickEventManager();
    }

    // The packets that reached the client, read back.
    std::vector<Packet> ClientReceives() {
        // Keeps reading until a WaitReadable of 100000 finds nothing, so every call pays that wait
        // once at the end. Datagrams whose header does not parse are skipped instead of failing
        // the test.
        std::vector<Packet> packets;
        uint8_t buffer[Packet::kMaxSize];
        sockaddr_in from{};
        while (client.WaitReadable(100000) == 1) {
            const long length = client.ReceiveFrom(buffer, sizeof(buffer), from);
            Packet packet;
            if (length > 0 && packet.ReadHeader(buffer, static_cast<std::size_t>(length))) {
                packets.push_back(packet);
            }
        }
        return packets;
    }

    void ClientSends(const void* bytes, std::size_t length) {
        // A short send is reported as a failure; the ASSERT only leaves this helper, and the
        // calling test goes on.
        ASSERT_EQ(client.SendTo(bytes, length, host), static_cast<long>(length));
    }
    void ClientSends(Packet packet) {
        // The tests build packets with setters only, so the header is written here, into this
        // copy, just before sending.
        packet.WriteHeader();
        ClientSends(packet.GetData(), packet.GetUsedLength());
    }

    Networking::IncomingEvents incoming;
    NetworkManager* manager = nullptr;
    Platform::UdpSocket client;
    sockaddr_in host{};
    sockaddr_in clientAddress{};
};

// Only x is set, so a test can tell which queued move survived coalescing by its x.
EventSystem::IEventPtr Move(uint16_t actor, float x) {
    return std::make_shared<EventTypes::EventUpdateActorMove>(actor, Geometry::Vector3{x, 0, 0},
                                                              Geometry::Quaternion{});
}

}  // namespace

// With a period of 16, Process(16) is not yet more than the period. The next millisecond, 17 in
// all, flushes the queue into one packet. The start-game event alone makes that packet reliable,
// and as the connection's first reliable packet it names 0 as its previous reliable id.
TEST_F(NetworkManagerTest, PacksOnlyOnceMoreThanThePeriodHasGathered) {
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    EXPECT_EQ(manager->GetSettings().packingPeriod, 16u);
    manager->QueueOutgoing(std::make_shared<EventTypes::EventUpdateStartGame>());
    manager->Process(16);
    EXPECT_TRUE(ClientReceives().empty());
    manager->Process(1);
    const std::vector<Packet> packets = ClientReceives();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_TRUE(packets[0].IsReliable());
    EXPECT_NE(packets[0].GetId(), 0);  // where the connection's ids start
    EXPECT_EQ(packets[0].GetPreviousReliableId(), 0);
    EXPECT_EQ(packets[0].GetSenderId(), 0);
}

// Moves for actors 4, 2 and 4 collapse to one per actor and keep the last position, so actor 4
// ends at x 9. They come out as 2 then 4, although 4 was queued first. Among the collisions only
// the exact repeat of (1,2) goes, while (2,1) stays because the pair order differs. Moves travel
// in their own move packet, which arrives after the ordinary one.
TEST_F(NetworkManagerTest, CoalescesMovesAndKeepsBothCollisionOrders) {
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    manager->QueueOutgoing(Move(4, 1.0f));
    manager->QueueOutgoing(Move(2, 5.0f));
    manager->QueueOutgoing(Move(4, 9.0f));
    EventTypes::EventUpdateCollisionData ab;
    ab.actorIdA = 1;
    ab.actorIdB = 2;
    EventTypes::EventUpdateCollisionData ba;
    ba.actorIdA = 2;
    ba.actorIdB = 1;
    for (const auto& record : {ab, ab, ba}) {
        manager->QueueOutgoing(std::make_shared<EventTypes::EventUpdateCollisionToClient>(record));
    }
    // 17 passes the 16 ms period in a single step.
    manager->Process(17);

    std::vector<Packet> packets = ClientReceives();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_FALSE(packets[0].IsMovePacket());
    EXPECT_EQ(packets[0].GetEventCount(), 2);  // (1,2) once and (2,1)
    ASSERT_TRUE(packets[1].IsMovePacket());
    ASSERT_EQ(packets[1].GetEventCount(), 2);
    std::vector<std::pair<uint16_t, float>> moves;
    for (int i = 0; i < 2; ++i) {
        // A move packet holds bare payloads without wire ids, so it is read with ReadMoveEvent and
        // not with ReadEvent.
        auto event = packets[1].ReadMoveEvent();
        ASSERT_NE(event, nullptr);
        const auto* record = event->GetDataAs<EventTypes::EventUpdateActorMoveData>();
        moves.emplace_back(record->actorId, record->position.x);
    }
    EXPECT_EQ(moves, (std::vector<std::pair<uint16_t, float>>{{2, 5.0f}, {4, 9.0f}}));
}

// Slots 0 and 2 both point at the one client socket, so every packet arrives there twice. 300
// alive events need two packets. The broadcast with a 2000-character name fits no packet, since
// kMaxSize is 1024, and it is dropped on its own. That gives 300 events times two connections,
// 600.
TEST_F(NetworkManagerTest, SplitsWhatDoesNotFitIntoOneDatagram) {
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    ASSERT_TRUE(manager->OpenConnection(2, clientAddress));
    for (int i = 0; i < 300; ++i) {
        manager->QueueOutgoing(std::make_shared<Networking::EventClientIsAlive>(0));
    }
    // Too large for any datagram: dropped, the rest still travels.
    manager->QueueOutgoing(
        std::make_shared<Networking::EventServerBroadcast>(std::string(2000, 'x'), 0, 0, 1));
    manager->Process(17);
    const std::vector<Packet> packets = ClientReceives();
    ASSERT_EQ(packets.size(), 4u);  // two packets, each to both connections
    int events = 0;
    for (const Packet& packet : packets) {
        EXPECT_TRUE(packet.IsReliable());
        events += packet.GetEventCount();
    }
    EXPECT_EQ(events, 600);
}

// Events queued while no connection is open are thrown away and not kept for the first joiner:
// once slot 0 opens, a further Process sends nothing.
TEST_F(NetworkManagerTest, HostWithoutConnectionsDiscardsItsEvents) {
    manager->QueueOutgoing(std::make_shared<EventTypes::EventUpdateStartGame>());
    manager->Process(17);
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    manager->Process(17);
    EXPECT_TRUE(ClientReceives().empty());
}

// silence counts milliseconds since a peer was last heard. Slot 0 starts at 9999, so Process(1)
// brings it to exactly 10000, which is kept, and the next millisecond drops it. Slot 1 is set to 0
// so that it survives. After the drop the client count falls from 2 to 1, while the slot count
// stays kHostSlots.
TEST_F(NetworkManagerTest, DropsASilentPeerAfterTenSecondsAndKeepsTheOthers) {
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    ASSERT_TRUE(manager->OpenConnection(1, clientAddress));
    manager->SetClientCount(2);
    manager->GetConnection(0)->playerActorId = 7;
    manager->GetConnection(1)->silence = 0;
    manager->GetConnection(0)->silence = 9999;
    manager->Process(1);
    EXPECT_NE(manager->GetConnection(0), nullptr);  // exactly 10000 ms stays
    manager->Process(1);
    EXPECT_EQ(manager->GetConnection(0), nullptr);
    ASSERT_NE(manager->GetConnection(1), nullptr);
    EXPECT_EQ(manager->GetClientCount(), 1);
    EXPECT_EQ(manager->GetSlotCount(), NetworkManager::kHostSlots);
    EXPECT_TRUE(manager->OpenConnection(0, clientAddress));  // free for the next joiner
}

// Each packet names its own id and the previous reliable id. The manager holds id 3 (previous 2)
// back until 2 arrives and discards the repeated 1 as already released. In a single Process it
// then releases markers 10, 20 and 30 in order.
TEST_F(NetworkManagerTest, ReleasesReliablePacketsInOrderAndAcksThem) {
    ASSERT_TRUE(manager->OpenConnection(1, clientAddress));
    // The marker rides in the alive event's clientId, which makes the packet reliable, so the
    // release order can be read back from incoming.
    const auto reliable = [](uint16_t id, uint16_t previous, uint8_t marker) {
        Packet packet(1);
        packet.AddEvent(Networking::EventClientIsAlive(marker));
        packet.SetId(id);
        packet.SetPreviousReliableId(previous);
        return packet;
    };
    ClientSends(reliable(1, 0, 10));
    ClientSends(reliable(3, 2, 30));
    ClientSends(reliable(1, 0, 10));  // a resend of one already released
    ClientSends(reliable(2, 1, 20));
    manager->Process(1);

    std::vector<int> markers;
    for (const auto& event : incoming) {
        markers.push_back(event->GetDataAs<Networking::EventClientIsAliveData>()->clientId);
    }
    EXPECT_EQ(markers, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(manager->GetConnection(1)->lastReliableReleased, 3);
    // The peer address is compared by port, after ntohs turns it from network order into the bound
    // port's order.
    EXPECT_EQ(ntohs(manager->GetPeerAddress().sin_port), client.GetBoundPort());
}

// All seven datagrams are sent before one Process, so a malformed one must not stop the manager
// from reading those that follow it.
TEST_F(NetworkManagerTest, DropsMalformedDatagramsAndKeepsReceiving) {
    ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
    Packet good(0);
    good.AddEvent(Networking::EventServerBroadcast("Vumba", 0, 2, 1));
    good.WriteHeader();
    std::vector<uint8_t> bytes(good.GetData(), good.GetData() + good.GetUsedLength());

    std::vector<uint8_t> oversized(Packet::kMaxSize + 200, 0);
    std::copy(bytes.begin(), bytes.end(), oversized.begin());
    std::vector<uint8_t> badId = bytes;
    // Offset kHeaderSize holds the first event's wire id, and 0xFF has no factory in the registry.
    badId[Packet::kHeaderSize] = 0xFF;
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    std::vector<uint8_t> bigCount = bytes;
    // Offset 13 is the header's event count; the fourteenth byte of the header, as PacketTest's
    // empty packet shows.
    bigCount[13] = 255;
    std::vector<uint8_t> strangerReliable = bytes;
    // Byte 5 set to 1 marks the packet reliable, and byte 12 is the sender slot.
    strangerReliable[5] = 1;
    strangerReliable[12] = 200;  // no such slot
    const std::vector<std::vector<uint8_t>> datagrams = {
        oversized, badId, cut, {'V', 'u', 'm'}, strangerReliable, bigCount, bytes};
    for (const auto& datagram : datagrams) ClientSends(datagram.data(), datagram.size());
    manager->Process(1);

    // The inflated count still yields its one real event; the good copy its own.
    ASSERT_EQ(incoming.size(), 2u);
    for (const auto& event : incoming) {
        // Level 2 is only in the test's own broadcast, so any event from another datagram would
        // fail this check.
        EXPECT_EQ(event->GetDataAs<Networking::EventServerBroadcastData>()->level, 2);
    }
}

// Broadcasts are pointed at the client socket so that the test can read them. A broadcast goes out
// with id 0, while connection ids start elsewhere.
TEST_F(NetworkManagerTest, BroadcastGoesToTheConfiguredAddress) {
    sockaddr_in target{};
    ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", client.GetBoundPort(), target));
    manager->SetBroadcastAddress(target);
    Packet packet(0);
    packet.AddEvent(Networking::EventServerBroadcast("Vumba", 0, 1, 1));
    EXPECT_TRUE(manager->SendBroadcast(packet));
    const std::vector<Packet> packets = ClientReceives();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].GetId(), 0);
}

// Clears an environment variable for one scope and puts it back afterwards.
class ScopedUnsetEnv {
public:
    explicit ScopedUnsetEnv(const char* name) : name(name) {
        // The old value is saved only when the variable was set, so the destructor restores a set
        // variable and leaves an unset one unset.
        if (const char* value = std::getenv(name)) saved = value;
        unsetenv(name);
    }
    ~ScopedUnsetEnv() {
        if (saved) setenv(name, saved->c_str(), 1);
    }

private:
    // Only the caller's pointer is kept; the tests pass string literals, which outlive the guard.
    const char* name;
    std::optional<std::string> saved;
};

TEST(NetworkSettingsTest, TheEnvironmentKeepsTestTrafficOnLoopback) {
    const std::string networkingPath = testing::TempDir() + "net_settings_env.ini";
    // The file asks for port 9000 and the all-ones broadcast address, but the two environment
    // variables must win over it.
    std::ofstream(networkingPath) << "[NETWORK]\nPort=9000\nBroadcastAddress=255.255.255.255\n";
    setenv("VUMBA_NET_PORT", "0", 1);
    setenv("VUMBA_BROADCAST_ADDRESS", "127.0.0.1", 1);
    const NetworkSettings settings = NetworkSettings::Load(networkingPath, "");
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.broadcastAddress, "127.0.0.1");
    std::remove(networkingPath.c_str());
}

// Each case rewrites both files. The empty case shows the defaults: port 8003, three clients and
// period 16. The second case reads all three values, and a framerate of 30 gives period 33, that
// is 1000 / 30 rounded down. Zero clients, 999 clients, and a framerate of zero or -5 each fall
// back to the defaults.
TEST(NetworkSettingsTest, ReadsTheFilesAndKeepsDefaultsForUnusableValues) {
    struct Case {
        const char* networking;
        const char* config;
        uint16_t port;
        uint8_t clients;
        uint32_t period;
    };
    const Case cases[] = {
        {"", "", 8003, 3, 16},
        {"[INIT]\nNumClients=2\n[NETWORK]\nPort=9000\n", "[LOGIC]\nNetworkingFramerate=30\n", 9000,
         2, 33},
        {"[INIT]\nNumClients=0\n", "[LOGIC]\nNetworkingFramerate=0\n", 8003, 3, 16},
        {"[INIT]\nNumClients=999\n", "[LOGIC]\nNetworkingFramerate=-5\n", 8003, 3, 16},
    };
    const std::string networkingPath = testing::TempDir() + "net_settings_networking.ini";
    const std::string configPath = testing::TempDir() + "net_settings_config.ini";
    // The environment overrides are cleared so that only the files decide, and the guards put them
    // back when they leave scope.
    const ScopedUnsetEnv noPort("VUMBA_NET_PORT");
    const ScopedUnsetEnv noAddress("VUMBA_BROADCAST_ADDRESS");
    for (const Case& c : cases) {
        std::ofstream(networkingPath) << c.networking;
        std::ofstream(configPath) << c.config;
        const NetworkSettings settings = NetworkSettings::Load(networkingPath, configPath);
        EXPECT_EQ(settings.port, c.port) << c.networking;
        EXPECT_EQ(settings.numClients, c.clients) << c.networking;
        EXPECT_EQ(settings.packingPeriod, c.period) << c.config;
    }
    std::remove(networkingPath.c_str());
    std::remove(configPath.c_str());
}
