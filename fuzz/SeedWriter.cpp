// Writes the seed corpora that the game's own writers make: one datagram per
// wire event (the event's default record), the same records bare for the logic
// target and behind a role byte for the network target, whole-level inputs
// from the shipped levels and the shipped sounds behind their loader byte.
// Run from the repository root:
//     build/.../fuzz/fuzz_seed_writer fuzz/seeds
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "INI/IniFile.h"
#include "network/Packet.h"
#include "network/WireEventRegistry.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteEventSeeds(const fs::path& root) {
    Networking::EventRegistry& registry = Networking::EventRegistry::Get();
    for (size_t id = 0; id < registry.GetCount(); ++id) {
        EventSystem::IEvent* prototype = registry.GetFactory(static_cast<uint8_t>(id));
        if (prototype == nullptr) continue;
        Networking::Packet packet(1);
        if (!packet.AddEvent(*prototype)) continue;
        packet.WriteHeader();
        const std::string datagram(reinterpret_cast<const char*>(packet.GetData()),
                                   packet.GetUsedLength());
        char name[32];
        std::snprintf(name, sizeof name, "wire_%03zu", id);
        Write(root / "datagram" / name, datagram);
        Write(root / "logic_events" / name, datagram.substr(Networking::Packet::kHeaderSize));
        // The network target's first byte picks host or client and a known or
        // unknown source: each seed gets one of the four.
        Write(root / "network" / name, std::string(1, static_cast<char>(id % 4)) + datagram);
    }
}

void WriteLevelSeeds(const fs::path& root) {
    const Utility::IniFile levels("Levels/levels.ini");
    for (int n = 0; n < 10; ++n) {
        const std::string section = levels.GetString("level" + std::to_string(n), "loadLevel");
        if (section.empty()) continue;
        std::string keys;
        for (const auto& entry : levels.GetSection(section)) {
            if (entry.key.empty() || entry.key == "BmpFile" || entry.key == "palette") continue;
            keys += entry.key + " = " + entry.value + "\n";
        }
        const std::string separator = "\n--8<--\n";
        Write(root / "level" / section, keys + separator +
                                            Read(levels.GetString(section, "BmpFile")) + separator +
                                            Read(levels.GetString(section, "palette")));
    }
}

void WriteSoundSeeds(const fs::path& root) {
    for (const auto& entry : fs::directory_iterator("Sounds")) {
        const std::string name = entry.path().filename().string();
        const bool ogg = entry.path().extension() == ".ogg";
        if (!ogg && entry.path().extension() != ".wav") continue;
        // Small files only: the fuzzer mutates them, whole songs are slow.
        if (fs::file_size(entry.path()) > 64 * 1024) continue;
        Write(root / "sound" / name, std::string(1, ogg ? '\1' : '\0') + Read(entry.path()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "fuzz/seeds";
    WriteEventSeeds(root);
    WriteLevelSeeds(root);
    WriteSoundSeeds(root);
    return 0;
}
