// Decoded events, as a peer could send them, into a host's running game on a
// shipped level with its bots. The input is a run of event records (a wire
// id and its payload), queued one by one between frames.
#include <cstdint>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "network/Packet.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace {

constexpr uint8_t kQuickLevel = 4;
constexpr size_t kMaxRecords = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size + Networking::Packet::kHeaderSize > Networking::Packet::kMaxSize) return 0;
    // A datagram around the records, so they decode exactly as received ones.
    std::vector<uint8_t> datagram(Networking::Packet::kHeaderSize, 0);
    const char magic[] = "Vumba";
    std::copy(magic, magic + 5, datagram.begin());
    datagram.insert(datagram.end(), data, data + size);
    Networking::Packet packet;
    if (!packet.ReadHeader(datagram.data(), datagram.size())) return 0;
    std::vector<EventSystem::IEventPtr> events;
    while (events.size() < kMaxRecords) {
        EventSystem::IEventPtr event = packet.ReadEvent();
        if (!event) break;
        events.push_back(event);
    }
    if (events.empty()) return 0;

    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, kQuickLevel);
    {
        GameLogicView::Testing::HeadlessLogic game;
        if (game.StartGame()) {
            for (const EventSystem::IEventPtr& event : events) {
                game.Queue(event);
                game.Frames(2);
            }
            game.Frames(60);
        }
    }
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, 0);
    return 0;
}
