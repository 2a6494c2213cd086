#pragma once
// The null backend: devices without a graphics card. Everything is kept on
// the processor, every frame call is recorded, and the adapter can be told
// what to report (capabilities, sample counts, failed creation or reset, a
// lost device), so that start-up and recovery paths run in headless tests.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

struct NullAdapter {
    // What the adapter reports.
    Result capsResult = Result::Ok;
    DeviceCaps caps{DEVCAPS_HWTRANSFORMANDLIGHT, 3, 0, 3, 0};
    Result displayModeResult = Result::Ok;
    DisplayMode displayMode{1920, 1080, 60, Format::X8R8G8B8};
    std::vector<DisplayMode> modes{{800, 600, 60, Format::X8R8G8B8},
                                   {1024, 768, 60, Format::X8R8G8B8},
                                   {1920, 1080, 60, Format::X8R8G8B8}};
    std::vector<int> backBufferSamples{2, 4};  // besides none
    std::vector<int> depthSamples{2, 4};       // besides none
    // Decide the outcome of device creation and of each reset; empty: Ok.
    std::function<Result(const PresentParameters&)> createDevice;
    std::function<Result(const PresentParameters&)> reset;
    // Answers of TestCooperativeLevel, one per call; Ok once empty.
    std::deque<Result> cooperativeLevels;

    // What happened, in order ("CreateDevice 800x600 samples=0 windowed=1", "Present", ...).
    std::vector<std::string> calls;
    int liveSystems = 0;
    int liveDevices = 0;

    int CountCalls(const std::string& prefix) const;
};

std::shared_ptr<GraphicsSystem> CreateNullGraphicsSystem(std::shared_ptr<NullAdapter> adapter);

}  // namespace Platform
