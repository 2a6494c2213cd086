#pragma once
// What the transport reads from Config/Networking.ini and Config/Config.ini.
#include <cstdint>
#include <string>

namespace Networking {

struct NetworkSettings {
    static constexpr uint16_t kDefaultPort = 8003;
    static constexpr uint8_t kDefaultClients = 3;
    static constexpr float kDefaultFramerate = 60.0f;

    // [NETWORK] Port: the port bound and sent to; 0 binds a free port.
    uint16_t port = kDefaultPort;
    // [NETWORK] Address: the local address bound; 0.0.0.0 takes every one.
    // Two copies of the game on one machine bind two loopback addresses.
    std::string bindAddress = "0.0.0.0";
    // [NETWORK] BroadcastAddress: where server discovery is sent.
    std::string broadcastAddress = "127.0.0.1";
    // [INIT] NumClients: connection slots on the host (1..254).
    uint8_t numClients = kDefaultClients;
    // [LOGIC] NetworkingFramerate of Config/Config.ini: packets per second.
    // Gives the packing period, 1000 / rate truncated to whole milliseconds.
    uint32_t packingPeriod = 16;

    // Reads the two files; missing or unusable values keep the defaults.
    static NetworkSettings Load(const std::string& networkingIni = "Config/Networking.ini",
                                const std::string& configIni = "Config/Config.ini");
};

}  // namespace Networking
