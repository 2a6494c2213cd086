#pragma once
// A host in one test process: a game logic driven frame by frame with a real
// NetworkServerView attached, and peers of our own standing in for clients.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/NetworkEvents.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerView.h"
#include "tests/gamelogic/HeadlessLogic.h"
#include "tests/network/PeerStub.h"

namespace NetTesting {

using EventList = std::vector<EventSystem::IEventPtr>;

// One datagram as a hostile source writes it: any event, any header.
inline std::vector<uint8_t> Datagram(const EventSystem::IEvent& event, uint8_t sender,
                                     bool reliable, uint16_t ack = 0, uint16_t id = 1) {
    Networking::Packet packet(sender);
    packet.AddEvent(event);
    packet.SetReliable(reliable);
    packet.SetId(id);
    packet.SetAck(ack);
    packet.WriteHeader();
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetUsedLength());
}

inline std::vector<std::string> NamesOf(const EventList& events) {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event->GetName());
    return names;
}

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Networking::NetworkSettings settings;
        settings.port = 0;
        settings.broadcastAddress = "127.0.0.1";
        Networking::NetworkManager::OverrideSettings(settings);
        game = std::make_unique<GameLogicView::Testing::HeadlessLogic>();
        auto* state = GameLogicView::GlobalGameState::Instance();
        state->SetFlag(GameLogicView::FLAG_LEVEL, 0);
        state->SetFlag(GameLogicView::FLAG_MULTIPLAYER, 1);
        state->SetFlag(GameLogicView::FLAG_CLIENT, 0);
        view = std::make_shared<GameLogicView::NetworkServerView>(&game->Logic());
        game->Logic().AddView(view);
        manager = view->GetNetworkManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", manager->GetSocket().GetBoundPort(), host));
    }
    void TearDown() override {
        if (view) game->Logic().RemoveView(view->GetViewId());
        view.reset();
        game.reset();
        peers.clear();
        Networking::NetworkManager::OverrideSettings(std::nullopt);
        GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_MULTIPLAYER, 0);
    }

    uint32_t Now() const { return static_cast<uint32_t>(game->FrameCount()) * 16u; }

    // A peer on its own loopback address that asks to join.
    PeerStub& Attempt(const char* address, uint8_t team = 0) {
        peers.push_back(std::make_unique<PeerStub>());
        PeerStub& peer = *peers.back();
        EXPECT_TRUE(peer.Open(address));
        peer.ConnectTo(host);
        peer.Send({std::make_shared<Networking::EventClientConnect>(team)}, 0, Now());
        return peer;
    }

    // Host frames; every peer reads and acknowledges after each. Returns
    // what each peer received, in order.
    std::vector<EventList> Frames(int count) {
        std::vector<EventList> received(peers.size());
        for (int i = 0; i < count; ++i) {
            game->Frame();
            for (std::size_t p = 0; p < peers.size(); ++p) {
                EventList events = peers[p]->Receive(1);
                received[p].insert(received[p].end(), events.begin(), events.end());
                peers[p]->Acknowledge(peers[p]->id, Now());
            }
        }
        return received;
    }

    std::unique_ptr<GameLogicView::Testing::HeadlessLogic> game;
    std::shared_ptr<GameLogicView::NetworkServerView> view;
    Networking::NetworkManager* manager = nullptr;
    sockaddr_in host{};
    std::vector<std::unique_ptr<PeerStub>> peers;
};

}  // namespace NetTesting
