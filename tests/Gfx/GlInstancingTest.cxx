// Blocks on the OpenGL device (SDL's offscreen driver) through the shipped
// lit and instanced effects: sixty blocks of several materials (one with a
// specular highlight), sizes and turns look the same drawn one by one with
// the lit effect, in instanced batches, and with instancing off, while the
// batches need a fraction of the draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// Pictures are 200 by 150 pixels, and the 60 blocks lie in a grid of ten columns and six rows.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr int kBlocks = 60;

// One captured picture, with the render queue's draw call count for that same frame.
struct Frame {
    std::vector<uint8_t> pixels;
    int drawCalls = 0;
};

// Pixels whose channels differ by more than the tolerance.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    // Compares the two buffers four bytes per pixel up to the shorter one and ignores the fourth
    // byte; a pixel counts once, whichever channel first goes past the tolerance, so with
    // tolerance 2 the pixels (10,10,10) and (13,10,10) differ.
    int differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

TEST(GlInstancing, BatchedBlocksLookAsBlocksDrawnOneByOne) {
    ClearLog();
    Platform::WindowHandle window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
    ASSERT_NE(window, nullptr);
    Frame plain, batched, alone;
    Gfx::GfxEngine::Create();
    {
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        ASSERT_TRUE(engine->Initialize(window, Gfx::DisplaySettings{kWidth, kHeight, 0, true}));
        ASSERT_TRUE(engine->HasPixelShader20()) << DumpLog();
        Gfx::StateMan& states = *engine->GetStateMan();
        Gfx::GfxState lit;
        lit.effect = states.LoadEffect(0, "Config/Graphics/Effects/Basic.fx");
        lit.texture = states.LoadTexture(0, "Config/Graphics/Textures/block.png");
        lit.technique = "Textured";
        // The copy shares the texture and, after the model is set, the model too, so the two looks
        // differ only in effect, technique and the instanced flag.
        Gfx::GfxState instanced = lit;
        instanced.effect = states.LoadEffect(31, "Config/Graphics/Effects/Instanced.fx");
        instanced.technique = "Instanced";
        instanced.flags = Gfx::STATE_INSTANCED;
        ASSERT_TRUE(lit.effect && lit.effect->GetEffect() && instanced.effect &&
                    instanced.effect->GetEffect() && lit.texture)
            << DumpLog();
        Gfx::ModelBuilder models(*engine->GetCore(), states);
        models.LoadModelMesh("Config/Graphics/Models/block.x", 0);
        models.LoadInstanceModel(0, 45, 8);
        ASSERT_TRUE(states.RequestModel(0, lit.model)) << DumpLog();
        // Both looks draw the same registered model.
        instanced.model = lit.model;
        // The shipped grey, a team colour with a highlight, and dark stone.
        const std::shared_ptr<Gfx::Material> materials[] = {
            states.LoadMaterial(0, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, 0),
            states.LoadMaterial(1, {0.35f, 0.55f, 1.0f}, {0.4f, 0.4f, 0.4f}, {0.1f, 0.15f, 0.3f},
                                16),
            states.LoadMaterial(7, {0.4f, 0.4f, 0.45f}, {0, 0, 0}, {0.15f, 0.15f, 0.18f}, 0),
        };

        Gfx::DrawScreen::Create();
        Gfx::DrawScreen& screen = *Gfx::DrawScreen::Instance();
        screen.Initialize("Config/Config.ini");
        screen.GetCameraMan()->LoadCamera(
            2, Vector3{0, 9, -12}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 15, 15,
            std::make_shared<Gfx::Frustum>(0.9f, float(kWidth) / kHeight, 0.5f, 100.0f));
        ASSERT_TRUE(screen.GetCameraMan()->SetActiveCamera(2));
        screen.GetActiveCamera()->LookAtPoint(Vector3{});

        std::vector<std::shared_ptr<Gfx::IDrawObj>> blocks(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            // Each block turns 0.3 radians more about the y axis, held as a half-angle quaternion:
            // block 10 turns 3.0, giving w = cos 1.5 and y = sin 1.5.
            const float turn = 0.3f * static_cast<float>(i);
            const Geometry::Quaternion orientation{std::cos(turn / 2), 0.0f, std::sin(turn / 2),
                                                   0.0f};
            // Columns step 1.6 from -7.2 to 7.2 and rows step 1.6 from -4.0 to 4.0, so block 23
            // sits at x = 3*1.6-7.2 = -2.4 and z = 2*1.6-4.0 = -0.8.
            const Vector3 at{static_cast<float>(i % 10) * 1.6f - 7.2f, 0.0f,
                             static_cast<float>(i / 10) * 1.6f - 4.0f};
            // Widths cycle 0.6 to 0.9 with i%4 and heights cycle 1.0 to 1.4 with i%3, so
            // neighbouring blocks seldom share a size.
            const Vector3 size{0.6f + 0.1f * static_cast<float>(i % 4), 1.0f + 0.2f * (i % 3),
                               0.8f};
            // Blocks get tags 100 to 159 and start with the lit look, which each frame overwrites.
            Gfx::Spatial::CreateObjectOriented(screen, blocks[i], 100 + i, at, orientation, size,
                                               lit);
        }
        Gfx::RenderQueue& queue = *engine->GetRenderQueue();
        // Before each frame every block gets the given look plus material i%3, so the three frames
        // differ only in look and in the queue's instancing switch; a failed ASSERT ends only this
        // call, and the test goes on.
        const auto draw = [&](const Gfx::GfxState& look, bool instancing, Frame& frame) {
            for (int i = 0; i < kBlocks; ++i) {
                blocks[i]->TopState() = look;
                blocks[i]->TopState().material = materials[i % 3];
            }
            queue.SetInstancing(instancing);
            // Update queues the visible blocks for the following Render.
            screen.Update(16);
            ASSERT_TRUE(engine->Render()) << DumpLog();
            frame.drawCalls = queue.GetDrawCalls();
            int width = 0, height = 0;
            ASSERT_TRUE(Platform::Succeeded(
                engine->GetCore()->GetDevice()->ReadBackBuffer(frame.pixels, width, height)));
            ASSERT_EQ(width, kWidth);
            ASSERT_EQ(height, kHeight);
        };
        // First the lit look, then the instanced look batched, then the instanced look with
        // instancing switched off.
        draw(lit, true, plain);
        draw(instanced, true, batched);
        draw(instanced, false, alone);
        // The draw screen and the blocks are released before the engine is destroyed.
        Gfx::DrawScreen::Destroy();
        blocks.clear();
    }
    Gfx::GfxEngine::Destroy();
    Platform::DestroyGraphicsWindow(window);
    // No RenderQueue::Add message may be logged in any of the three frames.
    EXPECT_EQ(CountLog("RenderQueue::Add"), 0) << DumpLog();

    // Nine layer ends, and one batch drawn full before the last.
    EXPECT_EQ(batched.drawCalls, 9 + 1);
    // With instancing off, every block costs one draw call on top of the nine layer ends.
    EXPECT_EQ(alone.drawCalls, 9 + kBlocks);
    // The lit look is not flagged as instanced, so it is drawn block by block even with instancing
    // on.
    EXPECT_EQ(plain.drawCalls, 9 + kBlocks);
    // The blocks cover a good part of the picture.
    EXPECT_GT(DifferingPixels(plain.pixels, std::vector<uint8_t>(plain.pixels.size(), 0), 8),
              kWidth * kHeight / 10);
    // The same light, highlight included; only rounding may differ.
    EXPECT_LE(DifferingPixels(plain.pixels, batched.pixels, 2), 10);
    // The instanced effect must give identical pixels whether its blocks are batched or not.
    EXPECT_EQ(DifferingPixels(batched.pixels, alone.pixels, 0), 0);
    // When anything fails, both pictures are written to the test temp folder for inspection.
    if (HasFailure()) {
        const std::string folder = ::testing::TempDir();
        Platform::WritePngFile(folder + "gl_instancing_plain.png", plain.pixels, kWidth, kHeight);
        Platform::WritePngFile(folder + "gl_instancing_batched.png", batched.pixels, kWidth,
                               kHeight);
    }
}

}  // namespace
