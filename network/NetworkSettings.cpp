/*
 * Builds the transport's settings from two INI files and three environment variables. Each value
 * starts at the struct's default and is replaced only by a value that is present and passes its
 * check; rejected counts and rates also leave a row in the networking log.
 */
#include "network/NetworkSettings.h"

#include <cstdlib>

#include "INI/IniFile.h"
#include "util/HtmlLog.h"

namespace Networking {

NetworkSettings NetworkSettings::Load(const std::string& networkingIni,
                                      const std::string& configIni) {
    NetworkSettings settings;
    const Utility::IniFile networking(networkingIni);
    // The local is seeded with the default, but settings.port changes only when GetValue reports
    // that it read a value.
    unsigned short port = settings.port;
    if (networking.GetValue("NETWORK", "Port", port)) settings.port = port;
    std::string broadcast;
    // An empty value counts as absent, so the default address stays.
    if (networking.GetValue("NETWORK", "BroadcastAddress", broadcast) && !broadcast.empty()) {
        settings.broadcastAddress = broadcast;
    }
    std::string bind;
    if (networking.GetValue("NETWORK", "Address", bind) && !bind.empty()) {
        settings.bindAddress = bind;
    }
    // The environment overrides the file, so test runs can keep every packet
    // on loopback and on a free port.
    if (const char* address = std::getenv("VUMBA_BROADCAST_ADDRESS"); address && *address) {
        // Read after the file, so a set variable wins; an empty one is ignored.
        settings.broadcastAddress = address;
    }
    if (const char* address = std::getenv("VUMBA_NET_ADDRESS"); address && *address) {
        settings.bindAddress = address;
    }
    if (const char* text = std::getenv("VUMBA_NET_PORT"); text && *text) {
        unsigned short envPort = 0;
        // Text that ConvertValue cannot read leaves the file's port or the default.
        if (Utility::IniFile::ConvertValue(std::string(text), envPort)) settings.port = envPort;
    }
    // Read into an unsigned short, which is wider than the one-byte field, so 300 is seen and
    // refused instead of wrapping to 44.
    unsigned short clients = settings.numClients;
    if (networking.GetValue("INIT", "NumClients", clients)) {
        // Out of range, for example 0 or 255, the error is logged and the default of 3 clients
        // stays.
        if (clients >= 1 && clients <= 254) {
            settings.numClients = static_cast<uint8_t>(clients);
        } else {
            Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                        "NetworkSettings::Load: NumClients %u out of range",
                                        static_cast<unsigned>(clients));
        }
    }
    float rate =
        Utility::IniFile::ReadFloat(configIni, "LOGIC", "NetworkingFramerate", kDefaultFramerate);
    // A rate of zero or less would divide by zero or never pack.
    if (!(rate > 0.0f) || rate > 1000.0f) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkSettings::Load: NetworkingFramerate %f unusable",
                                    static_cast<double>(rate));
        // The negated test also catches NaN. Rates above 1000 would truncate to a 0 ms period,
        // since 1000 / 1001 gives 0.
        rate = kDefaultFramerate;
    }
    // For example, 60 gives 16.67, stored as 16 ms, and 1000 gives 1 ms.
    settings.packingPeriod = static_cast<uint32_t>(1000.0f / rate);
    return settings;
}

}  // namespace Networking
