// Mode switches, device loss and recovery, the frame and shutdown on the null
// backend.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;
using Platform::PresentParameters;
using Platform::Result;

namespace {

// Starts every test from a working 800x600 windowed device without samples. It then empties the
// adapter's call list, the listener fan-out and the log, so that each test sees only what it
// causes itself.
class D3D9CoreFrame : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make();
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        null.adapter->calls.clear();
        null.fanOut.clear();
        ClearLog();
    }

    // rfind with position 0 is a prefix test: only calls that begin with "Reset" are kept, in the
    // order they were made.
    std::vector<std::string> Resets() const {
        std::vector<std::string> out;
        for (const auto& call : null.adapter->calls)
            if (call.rfind("Reset", 0) == 0) out.push_back(call);
        return out;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
};

TEST_F(D3D9CoreFrame, SwitchToTheCurrentModeDoesNothing) {
    // A switch to the mode already in use returns false without touching the adapter, telling any
    // listener or writing to the log.
    EXPECT_FALSE(core->ToWindowed(800, 600, 0, false));
    EXPECT_TRUE(null.adapter->calls.empty());
    EXPECT_TRUE(null.fanOut.empty());
    EXPECT_TRUE(LogRows().empty());
}

TEST_F(D3D9CoreFrame, ModeSwitchTellsAssetsThenTexts) {
    EXPECT_TRUE(core->ToFullScreen(1024, 768, 0, false));
    // Both listener groups hear of the loss before either hears of the reset, and assets come
    // before texts each time.
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "texts lost", "assets reset",
                                                     "texts reset"}));
    EXPECT_FALSE(core->GetParams().windowed);
    EXPECT_EQ(CountLog("Adapter Change: Fullscreen 1024 x 768"), 1);
}

// A failed reset rewrites the parameters; the fall-back to no samples must
// still be tried rather than be mistaken for "nothing to change".
TEST_F(D3D9CoreFrame, FailedResetStillFallsBackToNoSamples) {
    ASSERT_TRUE(core->ToFullScreen(1024, 768, 0, false));
    null.adapter->calls.clear();
    // Reset succeeds only with no samples. The attempt with 4 samples fails, and the second
    // attempt with 0 samples succeeds.
    null.adapter->reset = [](const PresentParameters& p) {
        return p.multiSampleType == 0 ? Result::Ok : Result::Fail;
    };
    ClearLog();
    EXPECT_TRUE(core->ToWindowed(800, 600, 4, false));
    EXPECT_EQ(Resets(), (std::vector<std::string>{"Reset 800x600 samples=4 windowed=1",
                                                  "Reset 800x600 samples=0 windowed=1"}));
    EXPECT_EQ(CountLog("Adapter Change: Windowed 800 x 600"), 1);
}

TEST_F(D3D9CoreFrame, FailedResetsWalkTheWholeChainThenReport) {
    // With every reset failing, the chain is the requested size with its samples, then the same
    // size without samples, then 1024x768 without samples. After that it stops and reports.
    null.adapter->reset = [](const PresentParameters&) { return Result::Fail; };
    EXPECT_FALSE(core->ToFullScreen(1280, 1024, 4, false));
    EXPECT_EQ(Resets(), (std::vector<std::string>{"Reset 1280x1024 samples=4 windowed=0",
                                                  "Reset 1280x1024 samples=0 windowed=0",
                                                  "Reset 1024x768 samples=0 windowed=0"}));
    EXPECT_EQ(CountLog("D3D9Core::ToFullScreen: Could not reset device"), 1);
    // Every pass told the listeners the device was lost; none heard it come back.
    EXPECT_EQ(std::count(null.fanOut.begin(), null.fanOut.end(), "assets lost"), 3);
    EXPECT_EQ(std::count(null.fanOut.begin(), null.fanOut.end(), "assets reset"), 0);
}

TEST_F(D3D9CoreFrame, RenderDrawsOneFrame) {
    EXPECT_TRUE(core->Render());
    // A healthy frame checks the cooperative level first and presents last.
    EXPECT_EQ(null.adapter->calls, (std::vector<std::string>{"TestCooperativeLevel", "Clear 6",
                                                             "BeginScene", "EndScene", "Present"}));
}

TEST_F(D3D9CoreFrame, LostDeviceFansOutOnceAndDrawsNothing) {
    // Two lost results in a row send the lost notice only once, but each frame sleeps and neither
    // one presents.
    null.adapter->cooperativeLevels = {Result::DeviceLost, Result::DeviceLost};
    EXPECT_FALSE(core->Render());
    EXPECT_FALSE(core->Render());
    EXPECT_TRUE(core->IsDeviceLost());
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "texts lost"}));
    EXPECT_EQ(null.sleeps, 2);
    EXPECT_EQ(null.adapter->CountCalls("Present"), 0);

    // Then the device can be reset: it comes back and the frame is drawn.
    null.adapter->cooperativeLevels = {Result::DeviceNotReset};
    EXPECT_TRUE(core->Render());
    EXPECT_FALSE(core->IsDeviceLost());
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "texts lost", "assets reset",
                                                     "texts reset"}));
    EXPECT_EQ(null.adapter->CountCalls("Present"), 1);
}

TEST_F(D3D9CoreFrame, SecondFailedResetQuits) {
    null.adapter->reset = [](const PresentParameters&) { return Result::Fail; };
    // Both frames find the device ready to reset, and every reset fails. The first failure only
    // leaves the device lost.
    null.adapter->cooperativeLevels = {Result::DeviceNotReset, Result::DeviceNotReset};
    EXPECT_FALSE(core->Render());
    EXPECT_TRUE(core->IsDeviceLost());
    EXPECT_EQ(null.quits, 0);
    EXPECT_EQ(CountLog("Could not reset D3D9 device"), 0);

    // The second failed reset requests a quit and logs an error. No reset notice is ever sent.
    EXPECT_FALSE(core->Render());
    EXPECT_EQ(null.quits, 1);
    EXPECT_EQ(CountLog("D3D9Core::Validate: Could not reset D3D9 device"), 1);
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "texts lost"}));
    EXPECT_EQ(null.adapter->CountCalls("Present"), 0);
}

TEST_F(D3D9CoreFrame, RenderWithoutDeviceIsReported) {
    NullCore other;
    // The device is never created in this second core, so Render and mode switches have nothing to
    // work on and return false.
    other.adapter->createDevice = [](const PresentParameters&) { return Result::Fail; };
    auto failed = other.Make();
    failed->Initialize(nullptr, 1024, 768, true, 0);
    ClearLog();
    EXPECT_FALSE(failed->Render());
    EXPECT_EQ(CountLog("D3D9Core::Render: Device was not valid"), 1);
    EXPECT_FALSE(failed->ToWindowed(800, 600, 0, false));
}

TEST_F(D3D9CoreFrame, ShutdownReportsReferencesStillHeld) {
    // The index buffer holds its own reference to the device, so the device outlives the core.
    auto buffer = core->CreateIndexBuffer(6, nullptr, false);
    ASSERT_TRUE(buffer);
    core.reset();
    // The core's destructor logs the count of references still held, then logs its release as the
    // last row.
    EXPECT_EQ(CountLog("Upon to destruction, 1 D3D device references remain"), 1) << DumpLog();
    EXPECT_EQ(LogRows().back().text, "D3D9Core class released.");
    EXPECT_EQ(null.adapter->liveDevices, 1);
    buffer.reset();
    // Letting go of the buffer drops the last device reference.
    EXPECT_EQ(null.adapter->liveDevices, 0);
}

TEST_F(D3D9CoreFrame, CleanShutdownReportsNothingLeft) {
    // With nothing else held, destruction logs no remaining references, no device or graphics
    // system stays alive, and the shared vertex declarations are cleared.
    core.reset();
    EXPECT_EQ(CountLog("Upon to destruction"), 0);
    EXPECT_EQ(null.adapter->liveDevices, 0);
    EXPECT_EQ(null.adapter->liveSystems, 0);
    EXPECT_FALSE(Gfx::VertexDeclBox);
}

}  // namespace
