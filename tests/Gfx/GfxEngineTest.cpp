// The graphics engine object's lifecycle on the null backend.
#include <gtest/gtest.h>

#include "Gfx/gfx_gfxengine.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// Each test starts with an empty captured log and ends by destroying the engine singleton, so a
// test that stops at a failed ASSERT still leaves no engine for the next one; the null core member
// is built fresh for every test.
class GfxEngineLifecycle : public ::testing::Test {
protected:
    void SetUp() override { ClearLog(); }
    void TearDown() override { Gfx::GfxEngine::Destroy(); }
    NullCore null;
};

TEST_F(GfxEngineLifecycle, CreateTwiceMakesOneEngine) {
    // The second Create must keep the first instance and must not log a second creation.
    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* first = Gfx::GfxEngine::Instance();
    Gfx::GfxEngine::Create(null.Services());
    EXPECT_EQ(Gfx::GfxEngine::Instance(), first);
    EXPECT_EQ(CountLog("Graphics Engine Created"), 1);
    ASSERT_NE(first, nullptr);
    // Create alone makes no core; GetCore stays null until Initialize runs.
    EXPECT_EQ(first->GetCore(), nullptr);
}

TEST_F(GfxEngineLifecycle, DestroyWithoutEngineDoesNothing) {
    // Destroy with no engine writes no log row and leaves Instance null.
    Gfx::GfxEngine::Destroy();
    EXPECT_TRUE(LogRows().empty());
    EXPECT_EQ(Gfx::GfxEngine::Instance(), nullptr);
}

TEST_F(GfxEngineLifecycle, InitializeReportsSuccessEvenWithoutDevice) {
    // A major version of 1 makes the null adapter report no pixel shader 2 support.
    null.adapter->caps.pixelShaderMajor = 1;
    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    // Initialize returns true here with a null window, even though the adapter lacks pixel shader
    // 2.
    EXPECT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    ASSERT_NE(engine->GetCore(), nullptr);
    // The caller's check of the pixel shader flag is what stops the program.
    EXPECT_FALSE(engine->GetCore()->HasPixelShader2());
    // Render fails on this core.
    EXPECT_FALSE(engine->Render());
}

TEST_F(GfxEngineLifecycle, RendersAndShutsDownInOrder) {
    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    ASSERT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    EXPECT_TRUE(engine->Render());
    // One Render presents exactly once.
    EXPECT_EQ(null.adapter->CountCalls("Present"), 1);
    Gfx::GfxEngine::Destroy();
    EXPECT_EQ(Gfx::GfxEngine::Instance(), nullptr);
    int released = FindLog("D3D9Core class released.");
    int destroyed = FindLog("Graphics Engine Destroyed");
    ASSERT_GE(released, 0);
    // The engine's destruction message must come directly after the core's release message, at
    // release level, and no device may remain alive.
    EXPECT_EQ(destroyed, released + 1);
    EXPECT_EQ(LogRows()[destroyed].level, Utility::LOG_RELEASE);
    EXPECT_EQ(null.adapter->liveDevices, 0);
}

}  // namespace
