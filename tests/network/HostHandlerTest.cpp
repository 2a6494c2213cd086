// The host's side of network play with a real logic and server view:
// admission, the join package, what clients may send, discovery and the
// hand-over of a silent client's player to a bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/ReadBuffer.h"
#include "events/WriteBuffer.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/ScoreMan.h"
#include "network/ServerEventHandler.h"
#include "tests/network/NetFixtures.h"
#include "util/HtmlLog.h"

using namespace NetTesting;
using Networking::Packet;

namespace {

class HostHandlerTest : public HostFixture {
protected:
    // A peer that joined the running game and got its whole package.
    PeerStub& JoinRunningGame(const char* address, EventList* received = nullptr) {
        PeerStub& peer = Attempt(address);
        const std::size_t index = peers.size() - 1;
        EventList all;
        for (int i = 0; i < 40; ++i) {
            EventList events = Frames(1)[index];
            all.insert(all.end(), events.begin(), events.end());
            const auto names = NamesOf(all);
            if (std::find(names.begin(), names.end(), "LtVStartGame") != names.end()) break;
        }
        if (received != nullptr) *received = all;
        return peer;
    }
};

// A datagram the fuzz targets found, saved under tests/data/fuzz/datagram/.
std::vector<uint8_t> SavedFinding(const std::string& name) {
    std::ifstream in("tests/data/fuzz/datagram/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::size_t CountName(const EventList& events, const std::string& name) {
    const auto names = NamesOf(events);
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST_F(HostHandlerTest, AdmitsIntoFreeSlotsOncePerAddressAndRefusesWhenFull) {
    ASSERT_TRUE(game->StartGame(0));
    const std::size_t confirmationsBefore = game->View().Count("LtVJoinConfirmed");
    struct Case {
        const char* address;  // null: the last peer tries again
        uint8_t team;
        int expectedSlot;  // -1: refused, with a row in the log (at most one a second)
    };
    const Case cases[] = {
        {"127.0.0.2", 0, 0},  {nullptr, 0, 0},  // a repeat of the same peer
        {"127.0.0.2", 1, -1},                   // the same address from another port
        // Teams that do not exist would become bots of their own for good.
        {"127.0.0.6", 2, -1}, {"127.0.0.7", 7, -1}, {"127.0.0.8", 255, -1},
        {"127.0.0.3", 1, 1},  {"127.0.0.4", 0, 2}, {"127.0.0.5", 1, -1},  // every slot taken
    };
    for (const Case& c : cases) {
        const uint32_t refusalsBefore = manager->GetRefusals().GetCount();
        if (c.address != nullptr) {
            Attempt(c.address, c.team);
        } else {
            peers.back()->Send({std::make_shared<Networking::EventClientConnect>(c.team)}, 0,
                               Now());
        }
        Frames(6);  // three acknowledgements answer the attempt
        const char* what = c.address ? c.address : "repeat";
        const int slot = manager->SlotOf(peers.back()->Address());
        EXPECT_EQ(slot, c.expectedSlot) << what << " team " << int(c.team);
        EXPECT_EQ(peers.back()->id, c.expectedSlot < 0 ? 0 : c.expectedSlot) << what;
        if (c.expectedSlot < 0) {
            EXPECT_EQ(peers.back()->datagrams, 0u) << what;
            EXPECT_EQ(manager->GetRefusals().GetCount(), refusalsBefore + 1) << what;
        }
    }
    EXPECT_EQ(manager->GetClientCount(), 3);
    EXPECT_EQ(
        GameLogicView::GlobalGameState::Instance()->GetFlagValue(GameLogicView::FLAG_HUMAN_PLAYERS),
        4);
    // One player for each admitted peer, none for the repeat or the refused.
    Frames(5);
    EXPECT_EQ(game->View().Count("LtVJoinConfirmed") - confirmationsBefore, 3u);
}

TEST_F(HostHandlerTest, SendsTheJoinPackageInOrderToTheJoiningClientOnly) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& first = JoinRunningGame("127.0.0.2");
    // Team 1 has taken one of the flags the game is played for.
    ASSERT_NE(game->Logic().GetScoreMan(), nullptr);
    game->Logic().GetScoreMan()->OnFlagCaptured(0);
    Frames(2);
    EventList received;
    JoinRunningGame("127.0.0.3", &received);

    // Keep-alives and ordinary updates may come in between; the package
    // itself is one ordered run.
    std::vector<std::string> package;
    for (const std::string& name : NamesOf(received)) {
        if (name == "ClientIsAlive") continue;
        package.push_back(name);
        if (name == "LtVStartGame") break;
    }
    ASSERT_GE(package.size(), 4u);
    EXPECT_EQ(package[0], "AssignClientID");
    EXPECT_EQ(package[1], "LtVJoinConfirmed");
    const std::vector<std::string> order = {"LtVEventUpdateCreateActor", "LtVHeldBlocks",
                                            "LtVFlagStatus", "LtVStartGame"};
    std::size_t stage = 0;
    for (std::size_t i = 2; i < package.size(); ++i) {
        while (stage < order.size() && package[i] != order[stage]) ++stage;
        ASSERT_LT(stage, order.size()) << "out of order: " << package[i] << " at " << i;
    }
    EXPECT_EQ(package.back(), "LtVStartGame");

    // The creations: every live actor once, the joiner's own among them,
    // standing where the host's actor stands.
    const auto* confirmation = received[1]->GetDataAs<EventTypes::EventUpdateGameIDsData>();
    ASSERT_NE(confirmation, nullptr);
    std::set<uint16_t> created;
    for (const auto& event : received) {
        const auto* record = event->GetDataAs<EventTypes::EventUpdateCreateActorData>();
        if (record == nullptr) continue;
        EXPECT_TRUE(created.insert(record->actorId).second) << record->actorId;
        const auto actor = game->Logic().GetActor(record->actorId);
        if (actor && record->actorId != confirmation->playerId) {
            EXPECT_LT(std::fabs(actor->GetPosition().x - record->position.x), 1.0f);
            EXPECT_LT(std::fabs(actor->GetPosition().z - record->position.z), 1.0f);
        }
    }
    EXPECT_EQ(created.count(confirmation->playerId), 1u);
    EXPECT_GE(created.size(), game->Logic().GetActors().size() / 2);
    // Held blocks: the block in the hand first, then the pouch from its top
    // down, as the host's player holds them (the joiner's own included).
    std::size_t heldRecords = 0;
    for (const auto& event : received) {
        const auto* held = event->GetDataAs<EventTypes::EventUpdateHeldBlocksData>();
        if (held == nullptr) continue;
        ++heldRecords;
        GameLogicView::Player* player = game->Logic().GetPlayerManager().GetPlayer(held->playerId);
        ASSERT_NE(player, nullptr) << held->playerId;
        EventTypes::HeldBlockIds expected;
        expected.fill(EventTypes::kNoActor);
        if (player->GetHeldBlock()) expected[0] = player->GetHeldBlock()->GetId();
        std::size_t entry = 1;
        for (auto block = player->GetPouch().rbegin(); block != player->GetPouch().rend(); ++block)
            expected[entry++] = (*block)->GetId();
        EXPECT_EQ(held->blockIds, expected) << held->playerId;
        if (held->playerId == confirmation->playerId) {
            EXPECT_NE(held->blockIds[0], EventTypes::kNoActor) << "the joiner's own hand";
        }
    }
    EXPECT_GT(heldRecords, 0u);
    // The flags: each one's state, then one record per capture so far.
    std::size_t flagStates = 0;
    std::map<uint32_t, std::size_t> captures;
    for (const auto& event : received) {
        if (const auto* flag = event->GetDataAs<EventTypes::EventUpdateFlagStatusData>()) {
            if (flag->flagId != EventTypes::kNoActor) ++flagStates;
            ++captures[flag->status];
        }
    }
    EXPECT_EQ(flagStates, game->Logic().GetFlagMan().GetFlags().size());
    EXPECT_EQ(captures[EventTypes::kFlagStatusCapturedByTeam1], 1u);
    EXPECT_EQ(captures[EventTypes::kFlagStatusCapturedByTeam0], 0u);
    // The first client heard nothing of the newcomer's package.
    const EventList firstHeard = first.Receive(1);
    EXPECT_EQ(CountName(firstHeard, "LtVJoinConfirmed"), 0u);
    EXPECT_EQ(CountName(firstHeard, "LtVStartGame"), 0u);
}

TEST_F(HostHandlerTest, AClientThatJoinsBeforeTheGameStartsGetsItsPlayerAtTheStart) {
    PeerStub& peer = Attempt("127.0.0.2", 1);
    Frames(6);  // three acknowledgements answer the attempt
    ASSERT_EQ(manager->SlotOf(peer.Address()), 0);
    EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), 0u);
    ASSERT_TRUE(game->StartGame(0));
    EventList heard;
    for (int i = 0; i < 20 && CountName(heard, "LtVStartGame") == 0; ++i) {
        EventList events = Frames(1)[0];
        heard.insert(heard.end(), events.begin(), events.end());
    }
    ASSERT_EQ(CountName(heard, "LtVJoinConfirmed"), 1u);
    const auto* confirmation = [&]() -> const EventTypes::EventUpdateGameIDsData* {
        for (const auto& event : heard) {
            if (auto* r = event->GetDataAs<EventTypes::EventUpdateGameIDsData>()) return r;
        }
        return nullptr;
    }();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->team, 1);
    EXPECT_EQ(manager->GetConnection(0)->playerActorId, confirmation->playerId);
    // The game's start reached it once, with its package, not before.
    EXPECT_EQ(CountName(heard, "LtVStartGame"), 1u);
}

TEST_F(HostHandlerTest, HostileDatagramsChangeNothing) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& peer = JoinRunningGame("127.0.0.2");
    manager->Process(0);  // the peer's last acknowledgements
    manager->GetIncoming()->clear();
    Networking::Connection* connection = manager->GetConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->hasPlayer);
    const uint16_t own = connection->playerActorId;
    // Something unacknowledged on the host's side, which a forged ack could clear.
    Packet pending(0);
    pending.AddEvent(EventTypes::EventUpdateStartGame());
    connection->QueuePacket(pending, manager->GetClock());
    connection->SendQueued(manager->GetClock());

    PeerStub stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.9"));
    stranger.ConnectTo(host);

    // A packet as the peer's next reliable one would be, with a sweeping ack.
    const auto forged = [&](const EventSystem::IEvent& event, uint8_t sender, bool reliable) {
        Packet packet(sender);
        packet.AddEvent(event);
        packet.SetReliable(reliable);
        packet.SetId(static_cast<uint16_t>(peer.Link().packetCounter + 1));
        packet.SetPreviousReliableId(peer.Link().lastReliableSent);
        packet.SetAck(0xFFFF);
        packet.WriteHeader();
        return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetUsedLength());
    };
    const std::vector<uint8_t> alive = forged(Networking::EventClientIsAlive(0), 0, true);
    std::vector<uint8_t> oversize = alive;
    oversize.resize(Packet::kMaxSize + 100, 0);
    std::vector<uint8_t> truncated = alive;
    truncated.resize(Packet::kHeaderSize + 1);  // the wire id without its payload

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        PeerStub* from;
    };
    const Case cases[] = {
        {"bad sender", forged(Networking::EventClientIsAlive(2), 2, true), &peer},
        {"keep-alive naming another slot", forged(Networking::EventClientIsAlive(1), 0, true),
         &peer},
        {"game over from a client", forged(EventTypes::EventUpdateGameOver(0, 0), 0, true), &peer},
        {"explosion from a client",
         forged(EventTypes::EventUpdateExplosion(own, 0, own, Geometry::Vector3{}), 0, false),
         &peer},
        {"foreign actor", forged(EventTypes::EventCommandActorJump(own + 1), 0, false), &peer},
        {"oversize", oversize, &peer},
        {"truncated", truncated, &peer},
        {"stranger's command", forged(EventTypes::EventCommandActorJump(own), 0, false), &stranger},
        {"stranger's reliable keep-alive", alive, &stranger},
        // A block update this far out once spun the bots' grid for ever, and
        // an unreliable game over emptied the host's world.
        {"block update far away", SavedFinding("place_block_far_away"), &peer},
        {"stranger's block update far away", SavedFinding("place_block_far_away"), &stranger},
        {"unreliable game over", SavedFinding("unreliable_game_over"), &peer},
        {"stranger's unreliable game over", SavedFinding("unreliable_game_over"), &stranger},
    };
    // A refused reliable packet from the peer's own address still takes its
    // place in the peer's stream, released with nothing in it.
    const uint16_t forgedId = static_cast<uint16_t>(peer.Link().packetCounter + 1);
    const int32_t state = game->Logic().GetState();
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        connection->silence = 5000;
        const bool skipsAnId =
            c.from == &peer && c.bytes.size() <= Packet::kMaxSize && c.bytes[5] != 0;
        const uint16_t released = skipsAnId ? forgedId : connection->lastReliableReleased;
        const std::size_t unacked = connection->unacked.size();
        ASSERT_EQ(c.from->SendRaw(c.bytes.data(), c.bytes.size()),
                  static_cast<long>(c.bytes.size()));
        manager->Process(0);
        EXPECT_TRUE(manager->GetIncoming()->empty()) << c.what;
        EXPECT_EQ(connection->silence, 5000u) << c.what;
        EXPECT_EQ(connection->lastReliableReleased, released) << c.what;
        EXPECT_EQ(connection->unacked.size(), unacked) << c.what;
        EXPECT_TRUE(connection->buffered.empty()) << c.what;
        EXPECT_EQ(manager->GetClientCount(), 1) << c.what;
        manager->GetIncoming()->clear();
    }
    // The game and its bots go on as before.
    Frames(30);
    EXPECT_EQ(game->Logic().GetState(), state);
    EXPECT_FALSE(game->Logic().GetActors().empty());
    // The peer's own command still goes through.
    peer.Send({std::make_shared<EventTypes::EventCommandActorJump>(own)}, 0, Now());
    manager->Process(0);
    ASSERT_EQ(manager->GetIncoming()->size(), 1u);
    EXPECT_STREQ(manager->GetIncoming()->front()->GetName(), "VtlCommandActorJump");
}

TEST_F(HostHandlerTest, AnnouncesEveryFiveSecondsWhileASlotIsFree) {
    PeerStub listener;
    ASSERT_TRUE(listener.Open("127.0.0.8"));
    manager->SetBroadcastAddress(listener.Address());
    std::vector<uint32_t> heardAt;
    for (int frame = 0; frame < 700; ++frame) {  // 11.2 s
        game->Frame();
        for (const auto& event : listener.Receive(0)) {
            if (const auto* record = event->GetDataAs<Networking::EventServerBroadcastData>()) {
                EXPECT_EQ(record->gameName, "Vumba");
                heardAt.push_back(manager->GetClock());
            }
        }
    }
    // Packing every other 16 ms frame may hold an announcement back a frame.
    ASSERT_EQ(heardAt.size(), 2u);
    EXPECT_GT(heardAt[0], 5000u);
    EXPECT_LE(heardAt[0], 5040u);
    EXPECT_GE(heardAt[1] - heardAt[0], 4990u);
    EXPECT_LE(heardAt[1] - heardAt[0], 5040u);

    // With every slot taken the host is silent.
    for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) Attempt(address);
    Frames(5);
    ASSERT_EQ(manager->GetClientCount(), 3);
    int broadcasts = 0;
    for (int frame = 0; frame < 400; ++frame) {
        Frames(1);
        for (const auto& event : listener.Receive(0)) {
            broadcasts += event->GetDataAs<Networking::EventServerBroadcastData>() ? 1 : 0;
        }
    }
    EXPECT_EQ(broadcasts, 0);
}

TEST_F(HostHandlerTest, ASilentClientsPlayerGoesToABotAndItsSlotIsFreed) {
    ASSERT_TRUE(game->StartGame(0));
    JoinRunningGame("127.0.0.2");
    const uint16_t player = manager->GetConnection(0)->playerActorId;
    game->View().Listen("ClientToBot");
    // Silence: the peer stops answering.
    peers.clear();
    int frames = 0;
    while (manager->GetConnection(0) != nullptr && frames < 800) {
        game->Frame();
        ++frames;
    }
    EXPECT_EQ(manager->GetConnection(0), nullptr);
    // Silent for more than ten seconds since its last keep-alive, at most a
    // second before it stopped.
    EXPECT_GT(frames * 16, 9000);
    EXPECT_LE(frames * 16, 11000);
    game->Frames(2);
    const auto* handed = game->View().Last<Networking::EventClientToBotData>("ClientToBot");
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->playerId, player);
    EXPECT_EQ(manager->GetClientCount(), 0);
}

TEST_F(HostHandlerTest, AForcedUpdateGoesOnlyToAConnectedClient) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& peer = JoinRunningGame("127.0.0.2");
    Frames(3);
    const EventTypes::EventUpdateActorMove move(77, Geometry::Vector3{1, 2, 3},
                                                Geometry::Quaternion{});
    for (uint8_t target : {uint8_t{2}, uint8_t{0}, uint8_t{200}}) {
        // Made as the wire makes it: the move's payload, then the client id.
        uint8_t bytes[64];
        EventSystem::WriteBuffer out(bytes, sizeof(bytes));
        move.Serialise(out);
        out.Write(target);
        EventSystem::ReadBuffer in(bytes, sizeof(bytes));
        EventTypes::EventForcedActorUpdate prototype;
        EventSystem::IEventPtr forced = prototype.Deserialise(in);
        ASSERT_NE(forced, nullptr);
        manager->QueueOutgoing(forced);
    }
    const EventList heard = Frames(3)[0];
    std::size_t moves = 0;
    for (const auto& event : heard) {
        if (const auto* record = event->GetDataAs<EventTypes::EventUpdateActorMoveData>()) {
            moves += record->actorId == 77 ? 1 : 0;
        }
    }
    EXPECT_EQ(moves, 1u);
    (void)peer;
}

TEST_F(HostHandlerTest, ARefusedReliablePacketNeitherJamsNorDropsItsSender) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& first = JoinRunningGame("127.0.0.2");
    PeerStub& second = JoinRunningGame("127.0.0.3");
    ASSERT_EQ(second.id, 1);
    // Each sends one reliable packet the host refuses, numbered in its own
    // stream, and then only its acknowledgements and keep-alives.
    struct Case {
        const char* what;
        PeerStub* peer;
        EventSystem::IEventPtr event;
        uint8_t sender;
    };
    const Case cases[] = {
        {"game over from a client", &first, std::make_shared<EventTypes::EventUpdateGameOver>(0, 0),
         first.id},
        {"keep-alive sent before its client id came", &second,
         std::make_shared<Networking::EventClientIsAlive>(0), 0},
    };
    for (const Case& c : cases) c.peer->Send({c.event}, c.sender, Now());
    Frames(700);  // 11.2 s: longer than a silence that drops a client
    for (const Case& c : cases) {
        const int slot = manager->SlotOf(c.peer->Address());
        ASSERT_EQ(slot, c.peer->id) << c.what;
        const Networking::Connection* connection = manager->GetConnection(slot);
        EXPECT_EQ(connection->lastReliableReleased, c.peer->Link().lastReliableSent) << c.what;
        EXPECT_LE(connection->silence, 1100u) << c.what;
    }
    EXPECT_EQ(manager->GetClientCount(), 2);
}

TEST_F(HostHandlerTest, AStrangerThatNeverAnswersDrawsLittleTraffic) {
    // A running game, so the attempt makes a player and a whole join package.
    ASSERT_TRUE(game->StartGame(0));
    PeerStub stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.9"));
    stranger.ConnectTo(host);
    stranger.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0, Now());
    for (int frame = 0; frame < 688; ++frame) {  // 11 s
        game->Frame();
        stranger.Receive(0);
    }
    EXPECT_GT(stranger.datagrams, 0u);
    EXPECT_LE(stranger.datagrams, 150u);
    EXPECT_LE(stranger.bytes, 150000u);
    // Dropped for its silence, its slot free again.
    EXPECT_EQ(manager->SlotOf(stranger.Address()), Networking::BaseEventHandler::kUnknownPeer);
    EXPECT_EQ(manager->GetClientCount(), 0);
}

TEST_F(HostHandlerTest, AFloodOfRefusedDatagramsGrowsTheLogByLittle) {
    // No game runs, so the log holds no rows of ordinary traffic.
    PeerStub& peer = Attempt("127.0.0.2");
    Frames(6);  // three acknowledgements answer the attempt
    ASSERT_EQ(manager->SlotOf(peer.Address()), 0);
    PeerStub stranger;
    ASSERT_TRUE(stranger.Open("127.0.0.9"));
    stranger.ConnectTo(host);
    struct Kind {
        std::vector<uint8_t> bytes;
        PeerStub* from;
    };
    const Kind kinds[] = {
        {std::vector<uint8_t>(40, 0x5A), &stranger},  // not ours
        {Datagram(Networking::EventClientIsAlive(0), 0, true), &stranger},
        {Datagram(Networking::EventClientConnect(9), 0, false), &stranger},
        {Datagram(Networking::EventClientIsAlive(2), 2, false), &peer},
        {Datagram(EventTypes::EventUpdateGameOver(0, 0), 0, false), &peer},
    };
    const std::size_t logBefore = Utility::NetworkLog().GetBytesWritten();
    constexpr int kDatagrams = 50000;
    constexpr int kPerFrame = 250;  // what the host reads in a frame
    for (int sent = 0; sent < kDatagrams; sent += kPerFrame) {
        for (int i = 0; i < kPerFrame; ++i) {
            const Kind& kind = kinds[static_cast<std::size_t>(sent + i) % std::size(kinds)];
            kind.from->SendRaw(kind.bytes.data(), kind.bytes.size());
        }
        Frames(1);
    }
    Frames(70);  // the last count is written
    const std::size_t growth = Utility::NetworkLog().GetBytesWritten() - logBefore;
    EXPECT_LT(growth, 100000u);
    EXPECT_EQ(manager->SlotOf(peer.Address()), 0);
}

TEST_F(HostHandlerTest, AClientThatStartsAgainFromItsOwnAddressAndPortPlaysOnAfresh) {
    ASSERT_TRUE(game->StartGame(0));
    game->View().Listen("ClientToBot");
    PeerStub& first = JoinRunningGame("127.0.0.2");
    ASSERT_EQ(manager->SlotOf(first.Address()), 0);
    const uint16_t oldPlayer = manager->GetConnection(0)->playerActorId;
    const uint16_t port = ntohs(first.Address().sin_port);
    // A late copy of the attempt that made it changes nothing.
    first.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0, Now());
    Frames(70);
    EXPECT_TRUE(manager->GetHalfOpen().Peers().empty());
    EXPECT_EQ(manager->GetConnection(0)->playerActorId, oldPlayer);
    EXPECT_EQ(game->View().Count("ClientToBot"), 0u);

    // The copy is killed and started again on the same port: the host's old
    // stream keeps coming until the new attempt is answered.
    peers.clear();
    Frames(30);
    peers.push_back(std::make_unique<PeerStub>());
    PeerStub& again = *peers.back();
    ASSERT_TRUE(again.Open("127.0.0.2", port));
    again.ConnectTo(host);
    again.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0, Now());
    EventList heard;
    for (int i = 0; i < 60 && CountName(heard, "LtVStartGame") == 0; ++i) {
        EventList events = Frames(1)[0];
        heard.insert(heard.end(), events.begin(), events.end());
    }
    ASSERT_EQ(CountName(heard, "LtVStartGame"), 1u);
    // Its stream starts with its client id: nothing reliable of the old one
    // came through (the old one's moves may have).
    const auto firstReliable = std::find_if(heard.begin(), heard.end(), [](const auto& event) {
        return event->IsReliable() || std::string(event->GetName()) == "AssignClientID";
    });
    ASSERT_NE(firstReliable, heard.end());
    EXPECT_STREQ((*firstReliable)->GetName(), "AssignClientID");
    EXPECT_EQ(again.id, 0);
    // On its side it plays its old player on: no bot takes it over.
    EXPECT_EQ(game->View().Count("ClientToBot"), 0u);
    const auto confirmed = std::find_if(heard.begin(), heard.end(), [](const auto& event) {
        return std::string(event->GetName()) == "LtVJoinConfirmed";
    });
    ASSERT_NE(confirmed, heard.end());
    EXPECT_EQ((*confirmed)->GetDataAs<EventTypes::EventUpdateGameIDsData>()->playerId,
              oldPlayer);
    const Networking::Connection* connection = manager->GetConnection(0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->team, 0);
    EXPECT_EQ(connection->playerActorId, oldPlayer);
    EXPECT_EQ(manager->GetClientCount(), 1);

    // It plays on: past a silence that would drop it, its acks still count
    // and the host's stream still reaches it in order. The log gets a few
    // rows about it, not one per packet, so hours of play leave room for the
    // rows of joins and game ends.
    const uint16_t releasedBefore = again.Link().lastReliableReleased;
    const std::size_t logBefore = Utility::NetworkLog().GetBytesWritten();
    Frames(700);
    EXPECT_LT(Utility::NetworkLog().GetBytesWritten() - logBefore, 4000u);
    connection = manager->GetConnection(0);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(Networking::SameSource(connection->peer, again.Address()));
    EXPECT_LT(connection->unacked.size(), 20u);
    EXPECT_LE(connection->silence, 1100u);
    EXPECT_NE(again.Link().lastReliableReleased, releasedBefore);
    EXPECT_EQ(game->View().Count("ClientToBot"), 0u);
}

TEST_F(HostHandlerTest, AnAttemptThatNeverAnswersGetsNoSlotNoPlayerAndLittleTraffic) {
    ASSERT_TRUE(game->StartGame(0));
    const std::size_t confirmations = game->View().Count("LtVJoinConfirmed");
    // What a forged source sends after its attempt, every frame, for 11 s.
    struct Case {
        const char* what;
        bool acks;        // guessed acks, a different id each time
        bool keepAlives;  // keep-alives naming the slot it would get
        bool repeats;     // its attempt again every half second
    };
    const Case cases[] = {
        {"forged keep-alives", false, true, false},
        {"forged acks and keep-alives", true, true, false},
        {"repeated attempts", false, true, true},
    };
    const char* addresses[] = {"127.0.0.9", "127.0.0.10", "127.0.0.11"};
    std::size_t index = 0;
    for (const Case& c : cases) {
        PeerStub stranger;
        ASSERT_TRUE(stranger.Open(addresses[index++]));
        stranger.ConnectTo(host);
        const std::vector<uint8_t> attempt = Datagram(Networking::EventClientConnect(0), 0, false);
        stranger.SendRaw(attempt.data(), attempt.size());
        uint16_t guess = 1;
        std::size_t mostKept = 0;
        for (int frame = 0; frame < 688; ++frame) {
            game->Frame();
            stranger.Receive(0);
            if (c.acks) {
                for (int i = 0; i < 8; ++i, ++guess) {
                    const auto ack = Datagram(EventTypes::EventUpdateStartGame(), 0, false, guess);
                    stranger.SendRaw(ack.data(), Packet::kHeaderSize);
                }
            }
            if (c.keepAlives) {
                const auto alive = Datagram(Networking::EventClientIsAlive(0), 0, false, guess);
                stranger.SendRaw(alive.data(), alive.size());
            }
            if (c.repeats && frame % 31 == 0) stranger.SendRaw(attempt.data(), attempt.size());
            for (const auto& peer : manager->GetHalfOpen().Peers()) {
                mostKept = std::max(mostKept, peer.link.outgoing.size() + peer.link.unacked.size());
            }
        }
        EXPECT_GT(stranger.datagrams, 0u) << c.what;
        EXPECT_LE(stranger.datagrams, 150u) << c.what;
        EXPECT_LE(stranger.bytes, 3 * stranger.sentBytes + 3 * 16 * 23) << c.what;
        EXPECT_LE(mostKept, 4u) << c.what;
        EXPECT_EQ(manager->SlotOf(stranger.Address()), Networking::BaseEventHandler::kUnknownPeer)
            << c.what;
        EXPECT_EQ(manager->GetClientCount(), 0) << c.what;
        EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmations) << c.what;
        if (!c.repeats) {
            EXPECT_TRUE(manager->GetHalfOpen().Peers().empty()) << c.what;
        }
    }
}

TEST_F(HostHandlerTest, StrangersAttemptingAllTheTimeNeitherKeepOutNorCostABot) {
    ASSERT_TRUE(game->StartGame(0));
    const std::size_t confirmations = game->View().Count("LtVJoinConfirmed");
    // Every 0.1 s: an attempt from each of four other addresses, none of
    // which answers. (Attempts from the joiner's own address on other ports
    // would spend that address's attempts, AttemptBudget.h.)
    std::vector<std::unique_ptr<PeerStub>> strangers;
    const auto attempts = [&](uint8_t team) {
        for (const char* address : {"127.0.0.6", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
            strangers.push_back(std::make_unique<PeerStub>());
            ASSERT_TRUE(strangers.back()->Open(address));
            strangers.back()->ConnectTo(host);
            const auto attempt = Datagram(Networking::EventClientConnect(team), 0, false);
            strangers.back()->SendRaw(attempt.data(), attempt.size());
        }
        if (strangers.size() > 64) strangers.erase(strangers.begin(), strangers.begin() + 4);
    };
    const std::size_t logBefore = Utility::NetworkLog().GetBytesWritten();
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 6 == 0) attempts(static_cast<uint8_t>(frame / 6 % 2));
        Frames(1);
    }
    // Eighty attempts in two seconds: a few rows, not some for each.
    EXPECT_LT(Utility::NetworkLog().GetBytesWritten() - logBefore, 3000u);
    EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmations);
    EXPECT_EQ(manager->GetClientCount(), 0);

    PeerStub& joiner = Attempt("127.0.0.2", 1);
    int frames = 0;
    EventList heard;
    for (; frames < 190 && CountName(heard, "LtVStartGame") == 0; ++frames) {
        if (frames % 6 == 0) attempts(0);
        EventList events = Frames(1)[0];
        heard.insert(heard.end(), events.begin(), events.end());
        // The joiner repeats its attempt every half second, as the game does.
        if (frames % 31 == 30 && joiner.id == 0) {
            joiner.Send({std::make_shared<Networking::EventClientConnect>(1)}, 0, Now());
        }
    }
    ASSERT_EQ(CountName(heard, "LtVStartGame"), 1u) << "not in the game after " << frames * 16
                                                    << " ms";
    // Its team is the one it asked for, whatever the strangers asked for.
    const auto* confirmation = game->View().Last<EventTypes::EventUpdateGameIDsData>(
        "LtVJoinConfirmed");
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->team, 1);
    for (int frame = 0; frame < 180; ++frame) {
        if (frame % 6 == 0) attempts(0);
        Frames(1);
    }
    // One player made, the joiner's: no bot was taken over by a stranger.
    EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmations + 1);
    EXPECT_EQ(manager->GetClientCount(), 1);
    EXPECT_EQ(manager->SlotOf(joiner.Address()), joiner.id);
}

TEST_F(HostHandlerTest, AForgedAttemptFromTheJoinersOwnSourceDoesNotPickItsTeam) {
    ASSERT_TRUE(game->StartGame(0));
    PeerStub& joiner = Attempt("127.0.0.2", 0);
    // Right behind the joiner's attempt, one for the other team from the
    // same address and port.
    const auto forged = Datagram(Networking::EventClientConnect(1), 0, false);
    joiner.SendRaw(forged.data(), forged.size());
    EventList heard;
    for (int i = 0; i < 40 && CountName(heard, "LtVStartGame") == 0; ++i) {
        EventList events = Frames(1)[0];
        heard.insert(heard.end(), events.begin(), events.end());
    }
    ASSERT_EQ(CountName(heard, "LtVStartGame"), 1u);
    const Networking::Connection* connection = manager->GetConnection(0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->team, 0);
    EXPECT_EQ(CountName(heard, "LtVJoinConfirmed"), 1u);
    EXPECT_TRUE(manager->GetHalfOpen().Peers().empty());
}
