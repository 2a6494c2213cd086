#pragma once
// A UDP port that is free on both loopback addresses two copies of the game
// bind on one machine (127.0.0.1 and 127.0.0.2); 0 when none was found.
#include <cstdint>

#include "platform/net/UdpSocket.h"

namespace TestSupport {

inline uint16_t FreeLoopbackPort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        Platform::UdpSocket first;
        if (!first.Open() || !first.Bind("127.0.0.1", 0)) continue;
        const uint16_t port = first.GetBoundPort();
        Platform::UdpSocket second;
        if (second.Open() && second.Bind("127.0.0.2", port)) return port;
    }
    return 0;
}

}  // namespace TestSupport
