/*
 * Checks how the network-facing logic and view own the shared NetworkManager and feed it.
 * NetworkServerView and NetworkClientLogic each create a manager when constructed and take it down
 * when they go. Events pushed into the manager's incoming list reach listeners only on the event
 * tick after the logic's frame, and in the order they were pushed. The fixture listens for two
 * command events and records their names. A further test binds a fixed port again after each
 * server view is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "network/NetworkClientLogic.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerView.h"
#include "platform/net/UdpSocket.h"

using GameLogicView::NetworkClientLogic;
using GameLogicView::NetworkServerView;
using GameLogicView::PerfSetting;
using Networking::NetworkManager;

namespace {

class HostLogic : public GameLogicView::BaseGameLogic {
public:
    // A bare logic for a server view to attach to; each OnUpdate runs one BaseGameLogic frame.
    HostLogic() : BaseGameLogic(PerfSetting()) {}
    void OnUpdate(int ms) override { BaseGameLogic::OnUpdate(ms, true); }
};

// Notes which of the two commands it is offered, in order.
class NetworkProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Networking::NetworkSettings settings;
        settings.port = 0;
        settings.broadcastAddress = "127.0.0.1";
        NetworkManager::OverrideSettings(settings);
        // The drain runs before the listeners are added, so events left over by earlier tests are
        // not recorded.
        Drain();
        for (const EventSystem::EventType& type :
             {EventTypes::EventCommandWhistle::StaticType(),
              EventTypes::EventCommandPickUpBlock::StaticType()}) {
            // Both listeners share the one registry and append to seen in delivery order.
            EventSystem::EventManager::Get().AddListener(type, &recorder,
                                                         [this](const EventSystem::IEvent& event) {
                                                             seen.push_back(event.GetName());
                                                             return false;
                                                         });
        }
    }
    void TearDown() override {
        NetworkManager::OverrideSettings(std::nullopt);
        Drain();
        // Every test must end with no manager left, which catches a view or client that outlived
        // it.
        EXPECT_EQ(NetworkManager::Get(), nullptr);
    }
    static void Drain() {
        // Ticks twice, so anything queued while the first tick ran is flushed too.
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }
    static void Receive(NetworkManager* manager) {
        // Stands in for the network: a whistle and then a pick-up go straight into the incoming
        // list, so the order seen later shows whether that order was kept.
        manager->GetIncoming()->push_back(std::make_shared<EventTypes::EventCommandWhistle>());
        manager->GetIncoming()->push_back(std::make_shared<EventTypes::EventCommandPickUpBlock>());
    }

    EventSystem::EventRegistry recorder;
    std::vector<std::string> seen;
};

TEST_F(NetworkProxyTest, ServerViewOwnsAHostManagerAndQueuesWhatArrives) {
    HostLogic logic;
    NetworkManager* manager = nullptr;
    {
        auto view = std::make_shared<NetworkServerView>(&logic);
        manager = view->GetNetworkManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(NetworkManager::Get(), manager);
        EXPECT_TRUE(manager->IsHost());
        EXPECT_EQ(manager->GetConnections().size(), NetworkManager::kHostSlots);
        EXPECT_TRUE(view->GetSkipNextJoinConfirmation());
        logic.AddView(view);

        Receive(manager);
        logic.OnUpdate(16);  // the view queues them during the logic's frame...
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(manager->GetIncoming()->empty());
        EventSystem::SafeTickEventManager();  // ...and the next tick delivers them in order
        EXPECT_EQ(seen, (std::vector<std::string>{"VtLWhistle", "VtLCommandPickUpBlock"}));
        logic.RemoveView(view->GetViewId());
    }
    EXPECT_EQ(NetworkManager::Get(), nullptr);  // the view took its manager along
}

TEST_F(NetworkProxyTest, ClientLogicOwnsAClientManagerAndQueuesAfterItsFrame) {
    // The client logic makes a non-host manager with kClientSlots connections, and its incoming
    // events take the same deferred path as on the host.
    auto client = std::make_unique<NetworkClientLogic>(PerfSetting{1, 1});
    NetworkManager* manager = client->GetNetworkManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsHost());
    EXPECT_EQ(manager->GetConnections().size(), NetworkManager::kClientSlots);
    EXPECT_EQ(client->GetPerfSetting().value, 1);

    Receive(manager);
    client->OnUpdate(16);
    EXPECT_TRUE(seen.empty());  // queued after the frame's own tick
    EventSystem::SafeTickEventManager();
    EXPECT_EQ(seen, (std::vector<std::string>{"VtLWhistle", "VtLCommandPickUpBlock"}));
    client.reset();
    EXPECT_EQ(NetworkManager::Get(), nullptr);
}

TEST_F(NetworkProxyTest, ACreatedManagerIsSharedAndMarksOnlyUsedSlots) {
    Networking::IncomingEvents first;
    Networking::IncomingEvents second;
    NetworkManager* manager = NetworkManager::Create(&first, true);
    ASSERT_NE(manager, nullptr);
    // The existing manager keeps its host flag from the first call, but its incoming list becomes
    // the second caller's.
    EXPECT_EQ(NetworkManager::Create(&second, false), manager);  // the existing one
    EXPECT_TRUE(manager->IsHost());
    EXPECT_EQ(manager->GetIncoming(), &second);

    // Only slot 1 is marked used, so MarkAllAwaitingJoin flags that slot alone.
    manager->GetConnections()[1].used = true;
    manager->MarkAllAwaitingJoin();
    EXPECT_FALSE(manager->GetConnections()[0].awaitingJoin);
    EXPECT_TRUE(manager->GetConnections()[1].awaitingJoin);
    EXPECT_FALSE(manager->GetConnections()[2].awaitingJoin);
    NetworkManager::Destroy();
    EXPECT_EQ(NetworkManager::Get(), nullptr);
    NetworkManager::Destroy();  // nothing left: nothing happens
}

}  // namespace

TEST_F(NetworkProxyTest, ThePortCanBeBoundAgainOnceTheServerViewIsGone) {
    // The probe binds port 0 to learn a free port and then closes it. The server view is created
    // twice on that fixed port, and after each reset a fresh socket must bind the port again,
    // which shows the view let go of it.
    Platform::UdpSocket probe;
    ASSERT_TRUE(probe.Open());
    ASSERT_TRUE(probe.Bind("127.0.0.1", 0));
    Networking::NetworkSettings settings;
    settings.port = probe.GetBoundPort();
    settings.bindAddress = "127.0.0.1";
    settings.broadcastAddress = "127.0.0.1";
    probe.Close();
    NetworkManager::OverrideSettings(settings);
    HostLogic logic;
    for (int round = 0; round < 2; ++round) {
        auto view = std::make_shared<NetworkServerView>(&logic);
        ASSERT_NE(view->GetNetworkManager(), nullptr);
        EXPECT_EQ(view->GetNetworkManager()->GetSocket().GetBoundPort(), settings.port) << round;
        view.reset();
        Platform::UdpSocket again;
        ASSERT_TRUE(again.Open());
        EXPECT_TRUE(again.Bind("127.0.0.1", settings.port)) << round;
    }
}
