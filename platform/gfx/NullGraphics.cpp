/*
 * Implements the null backend. A NullSystem hands out NullDevices, and devices hand out
 * NullEffects. All of them hold the same NullAdapter through shared_ptr, append a line to its
 * `calls` log for each operation and return the results scripted in it. The system and device
 * constructors and destructors keep the adapter's live counters, so a test can check that
 * everything was released. Buffers and textures get no native object.
 */
#include "platform/gfx/NullGraphics.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/Effect.h"

namespace Platform {

// Counts log entries that start with prefix: "CreateDevice" matches "CreateDevice 800x600
// samples=0 windowed=1". An entry shorter than the prefix compares unequal, and an empty prefix
// counts every entry.
int NullAdapter::CountCalls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

namespace {

// Produces lines such as "CreateDevice 800x600 samples=0 windowed=1"; snprintf cuts anything
// beyond 127 characters.
std::string DescribeParams(const char* what, const PresentParameters& p) {
    char line[128];
    std::snprintf(line, sizeof(line), "%s %dx%d samples=%d windowed=%d", what, p.backBufferWidth,
                  p.backBufferHeight, p.multiSampleType, p.windowed ? 1 : 0);
    return line;
}

class NullEffect : public NativeEffect {
public:
    explicit NullEffect(std::shared_ptr<NullAdapter> a) : adapter(std::move(a)) {}
    // Logs the effect's file, the name of the technique at the given index, and the pass number.
    void BeginPass(const DeviceEffect& effect, int technique, int pass) override {
        adapter->calls.push_back("Effect::BeginPass " + effect.Description().file + " " +
                                 effect.Description().techniques[technique].name + " " +
                                 std::to_string(pass));
    }
    void Commit(const DeviceEffect& effect) override {
        adapter->calls.push_back("Effect::CommitChanges " + effect.Description().file);
    }

private:
    std::shared_ptr<NullAdapter> adapter;
};

class NullDevice : public GraphicsDevice {
public:
    NullDevice(std::shared_ptr<NullAdapter> a, const PresentParameters& p)
        : GraphicsDevice(p), adapter(std::move(a)) {
        ++adapter->liveDevices;
    }
    ~NullDevice() override { --adapter->liveDevices; }

    // Each call consumes one queued answer: with two queued results, the first two calls return
    // them in order and the third returns Ok.
    Result TestCooperativeLevel() override {
        adapter->calls.push_back("TestCooperativeLevel");
        if (adapter->cooperativeLevels.empty()) return Result::Ok;
        Result r = adapter->cooperativeLevels.front();
        adapter->cooperativeLevels.pop_front();
        return r;
    }

    // Compilation always succeeds here and leaves the error text untouched.
    std::unique_ptr<NativeEffect> CompileEffect(const EffectDescription&, std::string&) override {
        return std::make_unique<NullEffect>(adapter);
    }

    // Reporting true makes callers such as DeviceSprite send their own events through Record into
    // the same log.
    bool IsRecording() const override { return true; }
    void Record(const std::string& call) override { adapter->calls.push_back(call); }

protected:
    // Reset's outcome is whatever the adapter's reset function returns for the new parameters, or
    // Ok when none is set.
    Result DoReset(const PresentParameters& p) override {
        return adapter->reset ? adapter->reset(p) : Result::Ok;
    }
    void DoClear(unsigned, uint32_t, float, uint32_t) override {}
    void DoPresent() override {}
    void DoDraw(const DrawCall&) override {}
    std::unique_ptr<NativeBuffer> MakeNativeBuffer(bool, const BufferDesc&) override {
        return nullptr;
    }
    std::unique_ptr<NativeTexture> MakeNativeTexture(const TextureDesc&, const uint8_t*) override {
        return nullptr;
    }

private:
    std::shared_ptr<NullAdapter> adapter;
};

class NullSystem : public GraphicsSystem {
public:
    explicit NullSystem(std::shared_ptr<NullAdapter> a) : adapter(std::move(a)) {
        ++adapter->liveSystems;
        adapter->calls.push_back("CreateSystem");
    }
    ~NullSystem() override { --adapter->liveSystems; }

    // The caps are copied only on success, so a scripted failure leaves the caller's struct as it
    // was.
    Result GetDeviceCaps(DeviceCaps& caps) override {
        adapter->calls.push_back("GetDeviceCaps");
        if (Succeeded(adapter->capsResult)) caps = adapter->caps;
        return adapter->capsResult;
    }

    Result GetAdapterDisplayMode(DisplayMode& mode) override {
        adapter->calls.push_back("GetAdapterDisplayMode");
        if (Succeeded(adapter->displayModeResult)) mode = adapter->displayMode;
        return adapter->displayModeResult;
    }

    Result EnumAdapterModes(std::vector<DisplayMode>& modes) override {
        modes = adapter->modes;
        return Result::Ok;
    }

    // The check is logged before it is answered. Having no multisampling is always available;
    // D24S8 selects the depth list and every other format the back buffer list, so 8 samples with
    // the default lists gives NotAvailable.
    Result CheckDeviceMultiSampleType(Format format, bool, int samples) override {
        adapter->calls.push_back(std::string("CheckDeviceMultiSampleType ") +
                                 (format == Format::D24S8 ? "depth " : "colour ") +
                                 std::to_string(samples));
        if (samples == MULTISAMPLE_NONE) return Result::Ok;
        const auto& list =
            format == Format::D24S8 ? adapter->depthSamples : adapter->backBufferSamples;
        return std::find(list.begin(), list.end(), samples) != list.end() ? Result::Ok
                                                                          : Result::NotAvailable;
    }

    // The attempt is logged with the requested parameters before the createDevice hook runs, so
    // failed creations appear in the log too, with `device` left empty.
    Result CreateDevice(WindowHandle, unsigned, PresentParameters& params,
                        DevicePtr& device) override {
        device.reset();
        adapter->calls.push_back(DescribeParams("CreateDevice", params));
        Result r = adapter->createDevice ? adapter->createDevice(params) : Result::Ok;
        if (Failed(r)) return r;
        device = std::make_shared<NullDevice>(adapter, params);
        return Result::Ok;
    }

private:
    std::shared_ptr<NullAdapter> adapter;
};

}  // namespace

// A null adapter yields no system.
std::shared_ptr<GraphicsSystem> CreateNullGraphicsSystem(std::shared_ptr<NullAdapter> adapter) {
    if (!adapter) return nullptr;
    return std::make_shared<NullSystem>(std::move(adapter));
}

}  // namespace Platform
