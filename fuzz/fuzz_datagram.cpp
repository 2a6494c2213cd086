// One received datagram: the header, then every event record decoded and
// written back out the way a peer would forward it.
#include <cstdint>
#include <vector>

#include "network/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Networking::Packet packet;
    if (!packet.ReadHeader(data, size)) return 0;
    const bool moves = packet.IsMovePacket();
    for (int i = 0; i < 256; ++i) {
        EventSystem::IEventPtr event = moves ? packet.ReadMoveEvent() : packet.ReadEvent();
        if (!event) break;
        Networking::Packet out;
        out.AddEvent(*event);
        out.WriteHeader();
    }
    return 0;
}
