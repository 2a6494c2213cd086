// The OpenGL device on SDL's offscreen driver: it comes up, the shipped effect
// draws the textured box mesh, and the frame matches the committed picture.
// Set VUMBA_WRITE_REFERENCE=1 to write a new reference picture instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_transforms.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/ReferenceImage.h"
#include "tests/Gfx/TestCamera.h"

using namespace TestSupport;

// Mesa's llvmpipe keeps two small blocks allocated from code the leak checker
// cannot tie to any library, so this executable (and only this one) runs
// without leak checking.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
const char* kReference = "tests/Gfx/data/textured_cube.png";

class CubeScene : public Gfx::ISceneRenderer {
public:
    std::shared_ptr<Gfx::Effect> effect;
    std::shared_ptr<Gfx::Mesh> mesh;
    void Render(const Gfx::DevicePtr& device) override {
        device->Clear(Platform::CLEAR_TARGET, 0xFF203040u, 1.0f, 0);
        effect->SetTechnique("Textured");
        unsigned passes = 0;
        effect->GetEffect()->Begin(passes, 0);
        for (unsigned p = 0; p < passes; ++p) {
            effect->GetEffect()->BeginPass(p);
            mesh->mesh->DrawSubset(0);
            effect->GetEffect()->EndPass();
        }
        effect->GetEffect()->End();
    }
};

TEST(GlTexturedCube, DrawsTheBoxAsTheReferenceShows) {
    ClearLog();
    Platform::WindowHandle window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
    ASSERT_NE(window, nullptr);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    {
        Gfx::D3D9Core core;
        ASSERT_TRUE(core.Initialize(window, kWidth, kHeight, true, 4)) << DumpLog();
        EXPECT_TRUE(core.HasPixelShader2());
        ClearLog();
        CubeScene scene;
        scene.effect = core.CreateEffect("Config/Graphics/Effects/Basic.fx", 1);
        scene.mesh = core.CreateMesh("Config/Graphics/Models/box.x");
        auto texture = core.CreateTexture("Config/Graphics/Textures/crate.png", 2);
        ASSERT_TRUE(scene.effect && scene.mesh && texture) << DumpLog();

        Geometry::Matrix4x4 view;
        Gfx::CameraFrame camera =
            LookAt({-1.5f, 1.3f, -2.0f}, {0, 0, 0}, float(kWidth) / kHeight, view);
        Gfx::Effect::SetPerFrame(scene.effect, camera);
        Gfx::ObjectTransforms object;
        object.view = view;
        object.viewProjection = camera.viewProjection;
        object.radius = 0.87f;
        Gfx::Effect::SetPerObject(scene.effect, object, nullptr);
        scene.effect->SetTexture("Tex", texture);
        const float diffuse[3] = {0.8f, 0.8f, 0.8f}, emissive[3] = {0.3f, 0.3f, 0.3f};
        const float alpha = 1.0f, power = 0.0f;
        scene.effect->SetValue("mDiffuse", diffuse, 12);
        scene.effect->SetValue("mEmissive", emissive, 12);
        scene.effect->SetValue("mAlpha", &alpha, 4);
        scene.effect->SetValue("mPower", &power, 4);

        core.SetSceneRenderer(&scene);
        ASSERT_TRUE(core.Render());
        ASSERT_TRUE(Platform::Succeeded(core.GetDevice()->ReadBackBuffer(pixels, width, height)));
        EXPECT_TRUE(LogRows().empty()) << DumpLog();
        texture.reset();
        scene.effect.reset();
        scene.mesh.reset();
    }
    Platform::DestroyGraphicsWindow(window);
    EXPECT_EQ(CountLog("D3D device references remain"), 0) << DumpLog();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    // The corner shows the clear colour, the middle the lit box.
    EXPECT_EQ(pixels[0], 0x20);
    EXPECT_EQ(pixels[2], 0x40);
    const uint8_t* middle = &pixels[(kHeight / 2 * kWidth + kWidth / 2) * 4];
    EXPECT_FALSE(middle[0] == 0x20 && middle[1] == 0x30 && middle[2] == 0x40);

    ExpectMatchesReference(pixels, width, height, kReference, 24, "textured_cube.png");
}

}  // namespace
