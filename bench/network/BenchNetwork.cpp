// Traffic per client of a full match on loopback: the host's real logic and
// server view with its own player, three clients made of protocol peers that
// send what a client's network manager sends for its view (a move, a turn and
// a view direction each frame, packed each packing period, and a keep-alive
// each second), and bots in the remaining places: eight players. One iteration is
// one simulated second of 16 ms frames. Counters: bytes and datagrams per
// second per client, downstream (host to client) and upstream, and the
// resends on either side (zero expected on a clean link), also as a share of
// the reliable packets sent.
//
// The second run slows every frame of both sides to 60-100 ms, as on a
// loaded machine: the link stays clean, so every resend there is a slow
// frame taken for a loss.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerView.h"
#include "tests/gamelogic/HeadlessLogic.h"
#include "tests/network/PeerStub.h"

namespace {

constexpr int kClients = 3;
constexpr uint32_t kPackingPeriod = 16;  // what a client's manager packs by
constexpr uint32_t kKeepAlivePeriod = 1000;

// The frame times of a run: 16 ms, or 60-100 ms spread evenly.
uint32_t FrameMs(int index, bool slowed) {
    return slowed ? 60u + static_cast<uint32_t>(index * 37 % 41) : 16u;
}

double Share(uint64_t part, uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void BM_FullMatchTrafficPerClient(benchmark::State& state) {
    const bool slowed = state.range(0) != 0;
    // The shipped settings (packing period, slots), on loopback and a free port.
    Networking::NetworkSettings settings = Networking::NetworkSettings::Load();
    settings.port = 0;
    settings.bindAddress = "127.0.0.1";
    settings.broadcastAddress = "127.0.0.1";
    Networking::NetworkManager::OverrideSettings(settings);
    auto game = std::make_unique<GameLogicView::Testing::HeadlessLogic>();
    auto* flags = GameLogicView::GlobalGameState::Instance();
    flags->SetFlag(GameLogicView::FLAG_LEVEL, 0);
    flags->SetFlag(GameLogicView::FLAG_MULTIPLAYER, 1);
    auto view = std::make_shared<GameLogicView::NetworkServerView>(&game->Logic());
    game->Logic().AddView(view);
    Networking::NetworkManager* manager = view->GetNetworkManager();
    sockaddr_in host{};
    Platform::MakeAddress("127.0.0.1", manager->GetSocket().GetBoundPort(), host);
    game->StartGame(0);

    std::vector<std::unique_ptr<NetTesting::PeerStub>> clients;
    std::vector<uint16_t> actors(kClients, 0xFFFF);
    const char* addresses[kClients] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    uint32_t now = 0;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<NetTesting::PeerStub>());
        clients.back()->Open(addresses[i]);
        clients.back()->ConnectTo(host);
        clients.back()->Send({std::make_shared<Networking::EventClientConnect>(i % 2)}, 0, now);
    }
    // What each client's view queued since its last packet.
    std::vector<std::vector<EventSystem::IEventPtr>> pending(kClients);
    uint32_t packing = 0;
    uint32_t keepAlive = 0;
    // One frame: the host's, then each client's in the order of the game's
    // network manager: what is due goes out every packing period (the
    // commands, the keep-alive in a packet of its own), then it reads, so an
    // acknowledgement leaves with the next packet; then its view queues a
    // move, a turn and a view direction, as the game screen does every frame
    // with the keys and the mouse.
    const auto frame = [&](int index) {
        const uint32_t ms = FrameMs(index, slowed);
        game->Frame(static_cast<int>(ms));
        now += ms;
        packing += ms;
        keepAlive += ms;
        const bool pack = packing > kPackingPeriod;
        const bool alive = pack && keepAlive >= kKeepAlivePeriod;
        if (pack) packing = 0;
        if (alive) keepAlive = 0;
        for (int i = 0; i < kClients; ++i) {
            NetTesting::PeerStub& client = *clients[i];
            if (pack) {
                if (actors[i] == 0xFFFF) {
                    client.Acknowledge(client.id, now);
                } else {
                    client.Send(pending[i], client.id, now);
                    pending[i].clear();
                    if (alive) {
                        client.Send({std::make_shared<Networking::EventClientIsAlive>(client.id)},
                                    client.id, now);
                    }
                }
            }
            for (const auto& event : client.Receive(0)) {
                if (const auto* ids = event->GetDataAs<EventTypes::EventUpdateGameIDsData>()) {
                    if (actors[i] == 0xFFFF) actors[i] = ids->playerId;
                }
            }
            client.Link().Resend(now);
            if (actors[i] == 0xFFFF) continue;
            pending[i].push_back(std::make_shared<EventTypes::EventCommandActorMove>(
                actors[i], Geometry::Vector3{0.0f, 0.0f, 1.0f}));
            pending[i].push_back(std::make_shared<EventTypes::EventCommandActorTurn>(
                actors[i], Geometry::Quaternion{}));
            pending[i].push_back(std::make_shared<EventTypes::EventHackActorView>(
                actors[i], Geometry::Vector3{0.0f, 0.0f, 1.0f}));
        }
    };
    // Everybody joins and plays a few seconds before measuring.
    int index = 0;
    while (now < 5000) frame(index++);

    uint64_t downBytes = 0, downDatagrams = 0, upBytes = 0, upDatagrams = 0;
    for (const auto& client : clients) {
        downBytes -= client->bytes;
        downDatagrams -= client->datagrams;
        upBytes -= client->sentBytes;
        upDatagrams -= client->sentDatagrams;
    }
    uint64_t hostResendsBefore = 0, hostSentBefore = 0, clientResendsBefore = 0,
             clientSentBefore = 0;
    for (const auto& connection : manager->GetConnections()) {
        hostResendsBefore += connection.resent;
        hostSentBefore += connection.reliableSent;
    }
    for (const auto& client : clients) {
        clientResendsBefore += client->Link().resent;
        clientSentBefore += client->Link().reliableSent;
    }
    int64_t seconds = 0;
    for (auto _ : state) {
        const uint32_t end = now + 1000;
        while (now < end) frame(index++);
        ++seconds;
    }
    for (const auto& client : clients) {
        downBytes += client->bytes;
        downDatagrams += client->datagrams;
        upBytes += client->sentBytes;
        upDatagrams += client->sentDatagrams;
    }
    uint64_t hostResends = 0, hostSent = 0;
    for (const auto& connection : manager->GetConnections()) {
        hostResends += connection.resent;
        hostSent += connection.reliableSent;
    }
    uint64_t clientResends = 0, clientSent = 0;
    for (const auto& client : clients) {
        clientResends += client->Link().resent;
        clientSent += client->Link().reliableSent;
    }
    hostResends -= hostResendsBefore;
    hostSent -= hostSentBefore;
    clientResends -= clientResendsBefore;
    clientSent -= clientSentBefore;
    const double perClient = static_cast<double>(seconds) * kClients;
    state.counters["down_B/s"] = static_cast<double>(downBytes) / perClient;
    state.counters["down_dgram/s"] = static_cast<double>(downDatagrams) / perClient;
    state.counters["up_B/s"] = static_cast<double>(upBytes) / perClient;
    state.counters["up_dgram/s"] = static_cast<double>(upDatagrams) / perClient;
    state.counters["host_resends"] = static_cast<double>(hostResends);
    state.counters["client_resends"] = static_cast<double>(clientResends);
    state.counters["host_resend_%"] = Share(hostResends, hostSent);
    state.counters["client_resend_%"] = Share(clientResends, clientSent);
    state.counters["players"] = static_cast<double>(game->Logic().GetPlayerManager().Count());
    state.counters["clients_joined"] = static_cast<double>(manager->GetClientCount());

    game->Logic().RemoveView(view->GetViewId());
    view.reset();
    game.reset();
    Networking::NetworkManager::OverrideSettings(std::nullopt);
}
BENCHMARK(BM_FullMatchTrafficPerClient)
    ->ArgName("slowed_frames")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
