/*
 * Hands D3D9Core service callbacks that only bump counters on this struct, so a test can check
 * afterwards what the core asked for. Make() builds the core from Services() and, by default,
 * registers assets before texts, both writing into the shared fanOut log.
 */
#pragma once
// A device core on the null backend, with a recording adapter, listeners that
// note the fan-out order, and sleep and quit that only count.
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_d3d9core.h"
#include "platform/gfx/NullGraphics.h"

namespace TestSupport {

class RecordingListener : public Gfx::IDeviceListener {
public:
    RecordingListener(std::string n, std::vector<std::string>& e) : name(std::move(n)), events(e) {}
    void OnLostDevice() override { events.push_back(name + " lost"); }
    void OnResetDevice() override { events.push_back(name + " reset"); }

private:
    std::string name;
    std::vector<std::string>& events;
};

struct NullCore {
    std::shared_ptr<Platform::NullAdapter> adapter = std::make_shared<Platform::NullAdapter>();
    int sleeps = 0;
    int quits = 0;
    int peakSystems = 0;
    std::vector<std::string> fanOut;
    // fanOut is declared above both listeners, so it is constructed before they bind their
    // references to it.
    RecordingListener assets{"assets", fanOut};
    RecordingListener texts{"texts", fanOut};

    Gfx::CoreServices Services() {
        Gfx::CoreServices services;
        // Each lambda captures this, so the NullCore must outlive any core made from it and must
        // not be moved once Services() has run.
        services.createSystem = [this] {
            auto system = Platform::CreateNullGraphicsSystem(adapter);
            if (adapter->liveSystems > peakSystems) peakSystems = adapter->liveSystems;
            return system;
        };
        services.sleep = [this](unsigned) { ++sleeps; };
        services.postQuit = [this](int) { ++quits; };
        return services;
    }

    std::unique_ptr<Gfx::D3D9Core> Make(bool listen = true) {
        auto core = std::make_unique<Gfx::D3D9Core>(Services());
        if (listen) core->SetDeviceListeners(&assets, &texts);
        return core;
    }
};

}  // namespace TestSupport
