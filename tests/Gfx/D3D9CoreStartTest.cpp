// Device start-up on the null backend: the fall-back chain, the capability
// checks, the multisample search and the first mode switch.
#include <gtest/gtest.h>

#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;
using Platform::PresentParameters;
using Platform::Result;

namespace {

class D3D9CoreStart : public ::testing::Test {
protected:
    // Each test makes its own NullCore and core, so the adapter's behaviour can be set before Make
    // and Initialize.
    void SetUp() override { ClearLog(); }
    NullCore null;
};

TEST_F(D3D9CoreStart, FallsBackToNoSamplesThenTo1024x768) {
    // Only 1024 x 768 without samples can be created.
    null.adapter->createDevice = [](const PresentParameters& p) {
        // Creation succeeds only at width 1024 without samples, so the first two attempts of the
        // chain fail.
        return p.backBufferWidth == 1024 && p.multiSampleType == 0 ? Result::Ok : Result::Fail;
    };
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 1600, 1200, true, 4));

    std::vector<std::string> creates;
    for (const auto& call : null.adapter->calls)
        if (call.rfind("CreateDevice", 0) == 0) creates.push_back(call);
    EXPECT_EQ(creates, (std::vector<std::string>{"CreateDevice 1600x1200 samples=4 windowed=1",
                                                 "CreateDevice 1600x1200 samples=0 windowed=1",
                                                 "CreateDevice 1024x768 samples=0 windowed=1"}));
    // Every retry let go of the graphics system of the attempt before.
    EXPECT_EQ(null.peakSystems, 1);
    // One device and one graphics system stay alive: the ones from the attempt that succeeded.
    EXPECT_EQ(null.adapter->liveSystems, 1);
    EXPECT_EQ(null.adapter->liveDevices, 1);
    EXPECT_EQ(core->GetParams().backBufferWidth, 1024);
    EXPECT_FALSE(core->IsDeviceLost());
    EXPECT_TRUE(core->HasPixelShader2());
    EXPECT_EQ(CountLog("Could not create D3D9 device"), 0);
}

TEST_F(D3D9CoreStart, GivesUpWhen1024x768FailsToo) {
    // All three attempts fail. Initialize returns false, logs at error level, and leaves no
    // device.
    null.adapter->createDevice = [](const PresentParameters&) { return Result::Fail; };
    auto core = null.Make();
    EXPECT_FALSE(core->Initialize(nullptr, 1600, 1200, false, 4));
    EXPECT_EQ(null.adapter->CountCalls("CreateDevice"), 3);
    ASSERT_EQ(CountLog("D3D9Core::Initialize: Could not create D3D9 device"), 1) << DumpLog();
    EXPECT_EQ(LogRows()[FindLog("Could not create D3D9 device")].level, Utility::LOG_ERROR);
    EXPECT_FALSE(core->GetDevice());
    EXPECT_EQ(null.peakSystems, 1);
}

TEST_F(D3D9CoreStart, AtFallbackSizeWithoutSamplesFailsAtOnce) {
    // Already at 1024x768 without samples, the fall-back steps would repeat the same request, so
    // only one attempt is made.
    null.adapter->createDevice = [](const PresentParameters&) { return Result::Fail; };
    auto core = null.Make();
    EXPECT_FALSE(core->Initialize(nullptr, 1024, 768, true, 0));
    EXPECT_EQ(null.adapter->CountCalls("CreateDevice"), 1);
    EXPECT_EQ(CountLog("D3D9Core::Initialize: Could not create D3D9 device"), 1);
}

TEST_F(D3D9CoreStart, RefusesCardsWithoutPixelShader2) {
    // Pixel shader 1.4 is below 2.0. The card is refused before any device is created.
    null.adapter->caps.pixelShaderMajor = 1;
    null.adapter->caps.pixelShaderMinor = 4;
    auto core = null.Make();
    EXPECT_FALSE(core->Initialize(nullptr, 800, 600, true, 0));
    EXPECT_FALSE(core->HasPixelShader2());
    EXPECT_EQ(CountLog("D3D9Core::Initialize: Pixel Shader 2.0 unsupported!"), 1);
    EXPECT_EQ(null.adapter->CountCalls("CreateDevice"), 0);
}

TEST_F(D3D9CoreStart, ReportsUnreadableCapabilities) {
    // A failure to read the capabilities ends Initialize with its own message.
    null.adapter->capsResult = Result::Fail;
    auto core = null.Make();
    EXPECT_FALSE(core->Initialize(nullptr, 800, 600, true, 0));
    EXPECT_EQ(CountLog("D3D9Core::Initialize: Failed to get device capabilities"), 1);
}

TEST_F(D3D9CoreStart, SecondInitialisationReleasesTheFirstDevice) {
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
    // A second Initialize replaces the first device. The peak of one graphics system shows the
    // first one was released before the new one was made.
    ASSERT_TRUE(core->Initialize(nullptr, 640, 480, true, 0));
    EXPECT_EQ(null.peakSystems, 1);
    EXPECT_EQ(null.adapter->liveDevices, 1);
    EXPECT_EQ(core->GetParams().backBufferWidth, 640);
}

TEST_F(D3D9CoreStart, FirstModeSwitchResetsOnceAndSkipsTheTextManager) {
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
    // Initialize performs one mode switch of its own at the initial size. That is the reset
    // counted here.
    EXPECT_EQ(null.adapter->CountCalls("Reset 800x600 samples=0 windowed=1"), 1);
    // Only the asset listeners are told of this first switch, and the text manager hears nothing.
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "assets reset"}));
    EXPECT_EQ(CountLog("Adapter Change: Windowed 800 x 600"), 1);
    // Initialize also creates the four shared vertex declarations and the effect pool.
    EXPECT_TRUE(Gfx::VertexDeclBox && Gfx::VertexDeclPosNormTex && Gfx::VertexDeclParticle &&
                Gfx::VertexDeclInstanced);
    EXPECT_TRUE(core->GetEffectPool());
}

TEST_F(D3D9CoreStart, FullScreenParameters) {
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 1280, 1024, false, 0));
    const auto& p = core->GetParams();
    // A full-screen request gets an X8R8G8B8 back buffer, immediate presentation and an automatic
    // D24S8 depth-stencil buffer.
    EXPECT_FALSE(p.windowed);
    EXPECT_EQ(p.backBufferFormat, Platform::Format::X8R8G8B8);
    EXPECT_EQ(p.presentationInterval, Platform::PRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(p.autoDepthStencilFormat, Platform::Format::D24S8);
    EXPECT_TRUE(p.enableAutoDepthStencil);
    EXPECT_EQ(CountLog("Adapter Change: Fullscreen 1280 x 1024"), 1);
}

// requested is the sample count asked for, colour and depth are the counts the back buffer and the
// depth format accept, expected is the count chosen, and tried lists the colour checks in the
// order they are made.
struct SampleCase {
    int requested;
    std::vector<int> colour;
    std::vector<int> depth;
    int expected;
    std::vector<int> tried;
};

class MultisampleSearch : public ::testing::TestWithParam<SampleCase> {};

// The search starts at the request and steps down by 2 until both colour and depth accept the
// count, falling to 0 otherwise. For example, 8 with depth {2} tries 8, 6 and 4; colour accepts 4
// but depth does not, so 2 is chosen.
TEST_P(MultisampleSearch, StepsDownByTwo) {
    const SampleCase& c = GetParam();
    NullCore null;
    null.adapter->backBufferSamples = c.colour;
    null.adapter->depthSamples = c.depth;
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
    null.adapter->calls.clear();
    ASSERT_TRUE(core->CreateD3DParams(800, 600, c.requested, true));
    EXPECT_EQ(core->GetParams().multiSampleType, c.expected);
    std::vector<int> tried;
    for (const auto& call : null.adapter->calls)
        if (call.rfind("CheckDeviceMultiSampleType colour", 0) == 0)
            tried.push_back(std::stoi(call.substr(call.rfind(' ') + 1)));
    EXPECT_EQ(tried, c.tried);
}

// Odd requests step through odd counts, so 3 tries 3 and then 1. A request of 0 makes no checks at
// all.
INSTANTIATE_TEST_SUITE_P(Cases, MultisampleSearch,
                         ::testing::Values(SampleCase{8, {2, 4}, {2, 4}, 4, {8, 6, 4}},
                                           SampleCase{8, {2, 4}, {2}, 2, {8, 6, 4, 2}},
                                           SampleCase{8, {}, {}, 0, {8, 6, 4, 2}},
                                           SampleCase{3, {1}, {1}, 1, {3, 1}},
                                           SampleCase{3, {}, {}, 0, {3, 1}},
                                           SampleCase{0, {2, 4}, {2, 4}, 0, {}}),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
                             // The index is appended because two cases share each requested count
                             // of 8 and 3, and test names must be unique.
                             return "Request" + std::to_string(info.param.requested) + "Case" +
                                    std::to_string(info.index);
                         });

TEST_F(D3D9CoreStart, UnreadableDisplayModeLeavesParametersAlone) {
    auto core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
    null.adapter->displayModeResult = Result::Fail;
    // A failed display-mode query makes CreateD3DParams return false, and the earlier 800-wide
    // parameters stay in place.
    EXPECT_FALSE(core->CreateD3DParams(640, 480, 0, true));
    EXPECT_EQ(core->GetParams().backBufferWidth, 800);
    EXPECT_EQ(CountLog("D3D9Core::CreateD3DParams: Call to GetAdapterDisplayMode failed"), 1);
}

}  // namespace
