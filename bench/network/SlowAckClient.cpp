// A client that acknowledges its host only once a second: it joins a host at
// the given loopback address with a connection attempt, acknowledges (with a
// keep-alive) once every --ack-ms, and reports on standard output when the
// host's victory and game over arrive. It gives the host up after --give-up-ms
// without a datagram, as a client does, or after --max-s of play.
//
//   slow_ack_client --host 127.0.1.1 --port 40000 --bind 127.0.1.3 [--team 1]
//
// Lines: "joined as client N", "game started", "victory W", "game over W
// after_victory_ms M", "host silent for M ms (victory seen: yes|no)". Exit 0
// once the game over arrived, 2 when the host fell silent, 3 at the cap.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "tests/network/PeerStub.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    std::string bind = "127.0.0.3";
    unsigned port = 8003;
    unsigned team = 1;
    unsigned ackMs = 1000;
    unsigned giveUpMs = 10000;
    unsigned maxSeconds = 1800;
};

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--bind") {
            options.bind = value;
        } else if (name == "--port") {
            options.port = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--team") {
            options.team = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--ack-ms") {
            options.ackMs = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--give-up-ms") {
            options.giveUpMs = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--max-s") {
            options.maxSeconds = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else {
            return false;
        }
    }
    // Loopback only.
    return options.host.rfind("127.", 0) == 0 && options.bind.rfind("127.", 0) == 0;
}

void Say(const char* format, unsigned a = 0, unsigned b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: slow_ack_client --host 127.x.y.z --port N --bind 127.x.y.z "
                     "[--team T] [--ack-ms MS] [--give-up-ms MS] [--max-s S]\n");
        return 1;
    }
    NetTesting::PeerStub peer;
    sockaddr_in host{};
    if (!peer.Open(options.bind.c_str()) ||
        !Platform::MakeAddress(options.host.c_str(), static_cast<uint16_t>(options.port), host)) {
        std::fprintf(stderr, "cannot open %s or reach %s\n", options.bind.c_str(),
                     options.host.c_str());
        return 1;
    }
    peer.ConnectTo(host);
    const Clock::time_point start = Clock::now();
    const auto now = [&start] {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    uint32_t lastAttempt = 0;
    uint32_t lastAck = 0;
    uint32_t lastHeard = 0;
    uint32_t victoryAt = 0;
    uint64_t datagrams = 0;
    bool joined = false;
    bool victory = false;
    for (bool first = true;; first = false) {
        const uint32_t at = now();
        if (!joined && (first || at - lastAttempt >= 500)) {
            lastAttempt = at;
            // Unreliable, as a client's attempt is: repeated until answered.
            peer.Send({std::make_shared<Networking::EventClientConnect>(
                          static_cast<uint8_t>(options.team))},
                      0, at);
        }
        for (const auto& event : peer.Receive(10)) {
            if (const auto* assigned = event->GetDataAs<Networking::EventAssignClientIDData>()) {
                if (!joined) Say("joined as client %u", assigned->clientId);
                joined = true;
            } else if (std::strcmp(event->GetName(), "LtVStartGame") == 0) {
                Say("game started");
            } else if (const auto* won =
                           event->GetDataAs<EventTypes::EventUpdateTeamVictoryData>()) {
                victory = true;
                victoryAt = now();
                Say("victory %u", won->team);
            } else if (const auto* over = event->GetDataAs<EventTypes::EventUpdateGameOverData>()) {
                Say("game over %u after_victory_ms %u", over->winningTeam,
                    victory ? now() - victoryAt : 0);
                // Acknowledges on its schedule a little longer, then goes
                // without a word, as a slow machine would.
                const uint32_t until = now() + 2 * options.ackMs;
                while (now() < until) {
                    peer.Receive(10);
                    if (now() - lastAck >= options.ackMs) {
                        lastAck = now();
                        peer.Acknowledge(peer.id, lastAck);
                    }
                }
                return 0;
            }
        }
        if (peer.datagrams != datagrams) {
            datagrams = peer.datagrams;
            lastHeard = now();
        }
        if (joined && now() - lastAck >= options.ackMs) {
            lastAck = now();
            peer.Acknowledge(peer.id, lastAck);
        }
        if (joined && now() - lastHeard > options.giveUpMs) {
            std::printf("host silent for %u ms (victory seen: %s)\n", now() - lastHeard,
                        victory ? "yes" : "no");
            return 2;
        }
        if (now() > options.maxSeconds * 1000u) {
            Say("cap of %u s reached", options.maxSeconds);
            return 3;
        }
    }
}
