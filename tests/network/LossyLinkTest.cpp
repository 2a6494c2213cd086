// A client behind a relay that loses a quarter of the datagrams, doubles a
// quarter and reorders them: reliable events still arrive exactly once and
// in order both ways, nobody is dropped, and both sides know the same actors.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "events/ActorEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "tests/network/LossyProxy.h"
#include "tests/network/NetFixtures.h"

using namespace NetTesting;

namespace {

constexpr uint32_t kMarker = 77;  // the flag status of the test's own stream

class LossyLinkTest : public HostFixture {};

}  // namespace

TEST_F(LossyLinkTest, ReliableEventsArriveOnceAndInOrderAndTheGameStaysInStep) {
    ASSERT_TRUE(game->StartGame(0));
    LossyProxy proxy(20261212, LossyProxy::Odds{});
    ASSERT_TRUE(proxy.Open("127.0.0.6", host));
    peers.push_back(std::make_unique<PeerStub>());
    PeerStub& peer = *peers.back();
    ASSERT_TRUE(peer.Open("127.0.0.7"));
    peer.ConnectTo(proxy.Address());

    std::vector<uint32_t> down;  // our stream's ids as the client got them
    std::vector<float> up;       // the client's throws as the host got them
    std::set<uint16_t> clientActors;
    game->View().Listen("LtoVCommandThrowBlock");
    uint16_t ownActor = 0xFFFF;
    bool gameOver = false;
    uint32_t sentDown = 0;
    int sentUp = 0;

    const auto frame = [&](bool streaming) {
        if (ownActor == 0xFFFF && game->FrameCount() % 30 == 0) {
            peer.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0, Now());
        }
        if (streaming) {
            for (int i = 0; i < 3; ++i) {
                manager->QueueOutgoing(
                    std::make_shared<EventTypes::EventUpdateFlagStatus>(sentDown++, kMarker));
            }
            if (ownActor != 0xFFFF && game->FrameCount() % 4 == 0) {
                peer.Send({std::make_shared<EventTypes::EventCommandThrowBlock>(
                              ownActor, Geometry::Vector3{static_cast<float>(sentUp++), 0, 1})},
                          peer.id, Now());
            }
        }
        game->Frame();
        proxy.Pump();
        for (const auto& event : peer.Receive(0)) {
            if (const auto* status = event->GetDataAs<EventTypes::EventUpdateFlagStatusData>()) {
                if (status->status == kMarker) down.push_back(status->flagId);
            } else if (const auto* ids = event->GetDataAs<EventTypes::EventUpdateGameIDsData>()) {
                ownActor = ids->playerId;
            } else if (const auto* create =
                           event->GetDataAs<EventTypes::EventUpdateCreateActorData>()) {
                clientActors.insert(create->actorId);
            } else if (const auto* gone =
                           event->GetDataAs<EventTypes::EventUpdateDeleteActorData>()) {
                clientActors.erase(gone->actorId);
            } else if (event->GetDataAs<EventTypes::EventUpdateGameOverData>()) {
                gameOver = true;
            }
        }
        peer.Acknowledge(peer.id, Now());
        proxy.Pump();
    };

    for (int i = 0; i < 120 && ownActor == 0xFFFF; ++i) frame(false);
    ASSERT_NE(ownActor, 0xFFFF) << "never joined through the relay";
    for (int i = 0; i < 400; ++i) frame(true);
    // A resend waits up to a second once a link keeps losing, and the bots'
    // game goes on creating and deleting actors: compare once the link is
    // clean and the resends are through.
    proxy.Heal();
    for (int i = 0; i < 300; ++i) frame(false);

    EXPECT_GT(proxy.lost, 100);
    EXPECT_GT(proxy.duplicated, 100);
    ASSERT_EQ(down.size(), sentDown);
    for (uint32_t i = 0; i < down.size(); ++i) ASSERT_EQ(down[i], i) << "at " << i;
    const auto throws =
        game->View().All<EventTypes::EventCommandThrowBlockData>("LtoVCommandThrowBlock");
    for (const auto* record : throws) {
        if (record->actorId == ownActor) up.push_back(record->direction.x);  // not the bots'
    }
    ASSERT_EQ(up.size(), static_cast<std::size_t>(sentUp));
    for (int i = 0; i < sentUp; ++i) ASSERT_EQ(up[i], static_cast<float>(i)) << "at " << i;

    EXPECT_FALSE(gameOver);
    ASSERT_NE(manager->GetConnection(0), nullptr);
    std::set<uint16_t> hostActors;
    for (const auto& entry : game->Logic().GetActors()) hostActors.insert(entry.first);
    std::vector<uint16_t> differ;
    std::set_symmetric_difference(hostActors.begin(), hostActors.end(), clientActors.begin(),
                                  clientActors.end(), std::back_inserter(differ));
    EXPECT_LE(differ.size(), 3u) << differ.size() << " of " << hostActors.size();
}
