#pragma once
// A relay between one client and the host on loopback that loses, doubles
// and reorders datagrams on a seeded random draw, both ways. The client talks
// to the relay's address; the host sees the relay as the client.
#include <netinet/in.h>

#include <cstdint>
#include <random>
#include <vector>

#include "network/Packet.h"
#include "platform/net/UdpSocket.h"

namespace NetTesting {

class LossyProxy {
public:
    struct Odds {
        double loss = 0.25;
        double duplication = 0.25;
        // A datagram waits up to this many pumps, so later ones overtake it.
        int maxDelay = 3;
    };

    LossyProxy(uint32_t seed, Odds odds) : random(seed), odds(odds) {}

    bool Open(const char* address, const sockaddr_in& hostAddress) {
        host = hostAddress;
        return socket.Open() && socket.Bind(address, 0) &&
               Platform::MakeAddress(address, socket.GetBoundPort(), own);
    }
    const sockaddr_in& Address() const { return own; }

    // Takes what arrived, sends on what is due.
    void Pump() {
        uint8_t buffer[Networking::Packet::kMaxSize];
        sockaddr_in from{};
        while (socket.WaitReadable(0) == 1) {
            const long length = socket.ReceiveFrom(buffer, sizeof(buffer), from);
            if (length <= 0) continue;
            const bool fromHost =
                from.sin_addr.s_addr == host.sin_addr.s_addr && from.sin_port == host.sin_port;
            if (!fromHost) client = from;
            const sockaddr_in to = fromHost ? client : host;
            if (chance(random) < odds.loss) {
                ++lost;
                continue;
            }
            const int copies = chance(random) < odds.duplication ? 2 : 1;
            duplicated += copies - 1;
            for (int copy = 0; copy < copies; ++copy) {
                Held held{std::vector<uint8_t>(buffer, buffer + length), to,
                          static_cast<int>(chance(random) * (odds.maxDelay + 1))};
                waiting.push_back(held);
            }
        }
        std::vector<Held> later;
        for (Held& held : waiting) {
            if (held.delay-- > 0) {
                later.push_back(held);
            } else {
                socket.SendTo(held.bytes.data(), held.bytes.size(), held.to);
            }
        }
        waiting.swap(later);
    }

    // From now on every datagram passes at once, once.
    void Heal() { odds = Odds{0.0, 0.0, 0}; }

    int lost = 0;
    int duplicated = 0;

private:
    struct Held {
        std::vector<uint8_t> bytes;
        sockaddr_in to;
        int delay;
    };

    std::mt19937 random;
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    Odds odds;
    Platform::UdpSocket socket;
    sockaddr_in own{};
    sockaddr_in host{};
    sockaddr_in client{};
    std::vector<Held> waiting;
};

}  // namespace NetTesting
