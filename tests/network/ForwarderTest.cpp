// What the proxies put on the wire: each forwarded event reaches the network
// manager's outgoing queue once, as the class that travels, and the rest of
// the game still hears it.
#include <gtest/gtest.h>

#include <memory>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/NetworkClientLogic.h"
#include "network/NetworkServerView.h"

using namespace EventTypes;
using Networking::NetworkManager;

namespace {

// A minimal concrete game logic with default performance settings, for NetworkServerView to wrap.
class HostLogic : public GameLogicView::BaseGameLogic {
public:
    HostLogic() : BaseGameLogic(GameLogicView::PerfSetting()) {}
    void OnUpdate(int ms) override { BaseGameLogic::OnUpdate(ms, true); }
};

class ForwarderTest : public ::testing::Test {
protected:
    // Port 0 and a loopback broadcast address keep each manager on a free local port. The tick
    // clears events left from earlier cases before any counting.
    void SetUp() override {
        Networking::NetworkSettings settings;
        settings.port = 0;
        settings.broadcastAddress = "127.0.0.1";
        NetworkManager::OverrideSettings(settings);
        EventSystem::SafeTickEventManager();
    }
    void TearDown() override { NetworkManager::OverrideSettings(std::nullopt); }

    // Delivers the event and returns how many copies of its name were queued.
    static std::size_t Forwarded(NetworkManager* manager, const EventSystem::IEvent& event) {
        const std::size_t before = manager->GetOutgoing().size();
        EventSystem::EventManager::Get().TriggerEvent(event);
        std::size_t copies = 0;
        for (std::size_t i = before; i < manager->GetOutgoing().size(); ++i) {
            const auto& queued = manager->GetOutgoing()[i];
            copies += queued->GetId() == event.GetId() ? 1 : 0;
            EXPECT_EQ(queued->GetData(), event.GetData()) << event.GetName();  // shared record
        }
        return copies;
    }
};

// Builds an EventForcedActorUpdate the way one arrives: a move update is serialised into 64 bytes,
// one zero byte is appended, and the prototype's Deserialise reads the bytes back into a new
// event.
EventSystem::IEventPtr ForcedUpdate() {
    uint8_t bytes[64];
    EventSystem::WriteBuffer out(bytes, sizeof(bytes));
    EventUpdateActorMove(1, Geometry::Vector3{}, Geometry::Quaternion{}).Serialise(out);
    out.Write(uint8_t{0});
    EventSystem::ReadBuffer in(bytes, sizeof(bytes));
    EventForcedActorUpdate prototype;
    return prototype.Deserialise(in);
}

}  // namespace

TEST_F(ForwarderTest, ServerViewForwardsEveryUpdateOnceAndSkipsTheHostsOwnConfirmation) {
    HostLogic logic;
    auto view = std::make_shared<GameLogicView::NetworkServerView>(&logic);
    NetworkManager* manager = view->GetNetworkManager();
    ASSERT_NE(manager, nullptr);
    const Geometry::Vector3 zero{};
    const Geometry::Quaternion turn{};
    HeldBlockIds held{};
    const std::vector<EventSystem::IEventPtr> events = {
        std::make_shared<EventUpdateCreateActor>(
            1, zero, turn, zero, GameLogicView::ObjectStateTags{}, 0, zero, "box", 1),
        std::make_shared<EventUpdateStartGame>(),
        std::make_shared<EventUpdateActorMove>(1, zero, turn),
        std::make_shared<EventUpdatePlaceBlock>(),
        std::make_shared<EventUpdateDeleteActor>(1),
        std::make_shared<EventUpdateCollisionToClient>(EventUpdateCollisionData{}),
        std::make_shared<EventUpdateExplosion>(1, 0, 2, zero),
        ForcedUpdate(),
        std::make_shared<EventUpdateFlagGrabbed>(),
        std::make_shared<EventUpdateFlagDropped>(),
        std::make_shared<EventUpdateFlagCaptured>(),
        std::make_shared<EventUpdateFlagRecovered>(),
        std::make_shared<EventUpdatePickUpBlock>(),
        std::make_shared<EventUpdateThrowBlock>(),
        std::make_shared<EventUpdateActorSpawn>(),
        std::make_shared<EventUpdateActorDeath>(),
        std::make_shared<EventUpdateBlockActive>(1),
        std::make_shared<EventUpdateGameOver>(0xFF, 0),
        std::make_shared<EventUpdateTeamVictory>(),
        std::make_shared<EventUpdateJump>(),
        std::make_shared<EventUpdateHeldBlocks>(1, held),
        std::make_shared<EventUpdateFlagStatus>(1, 0),
        std::make_shared<EventUpdateBotFollowPlayer>(),
        std::make_shared<Networking::EventClientIsAlive>(0),
    };
    // The count keeps the list from losing an entry without notice, since each entry must be
    // forwarded exactly once.
    ASSERT_EQ(events.size(), 24u);
    for (const auto& event : events) EXPECT_EQ(Forwarded(manager, *event), 1u) << event->GetName();

    // The physics' own collision class shares the name but stays local.
    EXPECT_EQ(Forwarded(manager, EventUpdateCollision()), 0u);
    // The host's own player is confirmed first: not sent; later ones are.
    const EventUpdateGameIDs confirmation(0, 3, 1);
    // The same confirmation is triggered twice. Only the second copy is queued.
    EXPECT_EQ(Forwarded(manager, confirmation), 0u);
    EXPECT_EQ(Forwarded(manager, confirmation), 1u);
    // Commands are the client's to send.
    EXPECT_EQ(Forwarded(manager, EventCommandWhistle(1)), 0u);
    view.reset();
}

TEST_F(ForwarderTest, ClientLogicForwardsEveryCommandOnce) {
    auto client = std::make_unique<GameLogicView::NetworkClientLogic>(GameLogicView::PerfSetting{});
    NetworkManager* manager = client->GetNetworkManager();
    ASSERT_NE(manager, nullptr);
    const Geometry::Vector3 zero{};
    const std::vector<EventSystem::IEventPtr> events = {
        std::make_shared<Networking::EventClientIsAlive>(0),
        std::make_shared<EventCommandActorMove>(1, zero),
        std::make_shared<EventCommandActorJump>(1),
        std::make_shared<EventCommandActorTurn>(1, Geometry::Quaternion{}),
        std::make_shared<EventCommandPickUpBlock>(1),
        std::make_shared<EventCommandThrowBlock>(1, zero),
        std::make_shared<EventCommandPlaceBlock>(1),
        std::make_shared<EventCommandWhistle>(1),
        std::make_shared<EventHackActorView>(1, zero),
        std::make_shared<Networking::EventClientConnect>(0),
        std::make_shared<Networking::EventConnectToServer>(),
    };
    for (const auto& event : events) EXPECT_EQ(Forwarded(manager, *event), 1u) << event->GetName();
    // A client forwards commands and its own network events, while a game over from the client's
    // side stays local.
    EXPECT_EQ(Forwarded(manager, EventUpdateGameOver(0xFF, 0)), 0u);  // the host's to send
    client.reset();
}

TEST_F(ForwarderTest, KeepAlivesLeaveOncePerSecondFromTheHost) {
    HostLogic logic;
    auto view = std::make_shared<GameLogicView::NetworkServerView>(&logic);
    for (int update = 1; update <= 63; ++update) {
        view->VOnUpdate(16);
        // The accumulator grows by 16 each update, reaching 992 at update 62. At update 63 it
        // would pass 1000, and it is 0, the point at which a keep-alive leaves.
        EXPECT_EQ(view->GetKeepAliveAccumulator(), update == 63 ? 0u : update * 16u) << update;
    }
    view.reset();
    // The tick handles whatever the view queued while it was destroyed, so nothing is left for the
    // next case.
    EventSystem::SafeTickEventManager();
}
