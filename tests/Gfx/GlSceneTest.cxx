// The whole scene path on the OpenGL device (SDL's offscreen driver): a world
// object made through the spatial database, seen by the active camera, queued
// by the draw screen and drawn by the render queue inside the engine's frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// The picture is 160 by 120 pixels, and its centre lines are x = 80 and y = 60.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The box mesh as a model: one subset, drawn whole.
class BoxModel : public Gfx::IModel {
public:
    // The model gets a default bounding box.
    BoxModel(int tag, std::shared_ptr<Gfx::Mesh> mesh)
        : IModel(tag, Gfx::BoundingBox()), mesh(std::move(mesh)) {}
    void Bind(Platform::DevicePtr) override {}
    // Counts its calls so the test can check that the render queue drew it exactly once.
    void Draw(Platform::DevicePtr) override {
        ++draws;
        mesh->mesh->DrawSubset(0);
    }
    int draws = 0;
    void Unbind(Platform::DevicePtr) override {}
    // 36 is six faces of two triangles of three indices each.
    int GetIndexCount() override { return 36; }

private:
    // Keeps the mesh alive for as long as the model exists.
    std::shared_ptr<Gfx::Mesh> mesh;
};

TEST(GlScene, DrawScreenDrawsAWorldObjectInTheMiddle) {
    ClearLog();
    Platform::WindowHandle window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
    ASSERT_NE(window, nullptr);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    Gfx::GfxEngine::Create();
    {
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        ASSERT_TRUE(engine->Initialize(window, Gfx::DisplaySettings{kWidth, kHeight, 0, true}));
        ASSERT_TRUE(engine->HasPixelShader20()) << DumpLog();
        Gfx::StateMan& states = *engine->GetStateMan();

        Gfx::GfxState state;
        state.effect = states.LoadEffect(1, "Config/Graphics/Effects/Basic.fx");
        state.texture = states.LoadTexture(2, "Config/Graphics/Textures/crate.png");
        state.material =
            states.LoadMaterial(3, {0.8f, 0.8f, 0.8f}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, 0);
        auto mesh = engine->GetCore()->CreateMesh("Config/Graphics/Models/box.x");
        // Stops before building the scene if the effect, texture or mesh failed to load.
        ASSERT_TRUE(state.effect && state.texture && mesh) << DumpLog();
        auto boxModel = std::make_shared<BoxModel>(4, mesh);
        // Registers the box model under tag 4 and puts the stored model into the state.
        state.model = states.AddModel(4, boxModel);
        state.technique = "Textured";

        Gfx::DrawScreen::Create();
        Gfx::DrawScreen& screen = *Gfx::DrawScreen::Instance();
        screen.Initialize("Config/Config.ini");
        // Free camera at distance 3 on +x, a little above the box.
        screen.GetCameraMan()->LoadCamera(
            2, Vector3{3, 0, 0}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 3, 3,
            std::make_shared<Gfx::Frustum>(0.9f, float(kWidth) / kHeight, 0.5f, 50.0f));
        ASSERT_TRUE(screen.GetCameraMan()->SetActiveCamera(2));
        screen.GetActiveCamera()->Rotate(0.6f, 0.4f);
        std::shared_ptr<Gfx::IDrawObj> box;
        // The box has tag 7, sits at the origin with no turn and has unit size, so the camera
        // looks at its centre.
        Gfx::Spatial::CreateObjectOriented(screen, box, 7, Vector3{}, Geometry::IdentityQuaternion,
                                           Vector3{1, 1, 1}, state);

        screen.Update(16);
        // After Update, but before Render, the box still reports frame 0.
        EXPECT_EQ(box->GetLastDrawnFrame(), 0);
        ASSERT_TRUE(engine->Render()) << DumpLog();
        // A single Render draws the model once.
        EXPECT_EQ(boxModel->draws, 1);
        ASSERT_TRUE(Platform::Succeeded(
            engine->GetCore()->GetDevice()->ReadBackBuffer(pixels, width, height)));
        EXPECT_EQ(CountLog("RenderQueue::Add"), 0) << DumpLog();
        // The draw screen, the box, the state's references and the mesh are all released before
        // the engine goes, so the check for remaining device references below can pass.
        Gfx::DrawScreen::Destroy();
        box.reset();
        state = Gfx::GfxState();
        mesh.reset();
    }
    Gfx::GfxEngine::Destroy();
    Platform::DestroyGraphicsWindow(window);
    EXPECT_EQ(CountLog("D3D device references remain"), 0) << DumpLog();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    // The background stays as cleared; the box covers the middle of the picture.
    int lit = 0, left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &pixels[(y * kWidth + x) * 4];
            // The first pixel is the cleared background; a pixel is skipped when the OR of its
            // three colour bytes equals the OR of the first pixel's.
            if ((p[0] | p[1] | p[2]) == (pixels[0] | pixels[1] | pixels[2])) continue;
            ++lit;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // More than 500 and fewer than 9600 of the 19200 pixels are covered, and the box's bounds
    // cross both centre lines.
    EXPECT_GT(lit, 500);
    EXPECT_LT(lit, kWidth * kHeight / 2);
    EXPECT_LT(left, kWidth / 2);
    EXPECT_GT(right, kWidth / 2);
    EXPECT_LT(top, kHeight / 2);
    EXPECT_GT(bottom, kHeight / 2);
    // On failure the picture is written to the test temp folder.
    if (HasFailure())
        Platform::WritePngFile(::testing::TempDir() + "gl_scene.png", pixels, width, height);
}

}  // namespace
