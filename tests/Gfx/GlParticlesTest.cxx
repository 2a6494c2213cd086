// Particles on the OpenGL device (SDL's offscreen driver): two additive glows,
// a modulating smoke cloud in front of a clear colour, and an interface-layer
// sparkle, drawn by the draw screen and the render queue through the shipped
// particle effect and textures, compared with a committed reference picture,
// with instancing on and off.
#include <gtest/gtest.h>

#include <sstream>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/ReferenceImage.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Still particles (no speed, permanent) so the picture does not depend on time.
const char* kSystems = R"(
PARTICLE_SYSTEMS_START
Glow 1 : FieldSystem
  FieldType Square Extent 0.6 SpawnMethod Once NumParticles 12 PermanentParticles true
  StartScale [6 6] MinColor [1.0 0.3 0.1 0.8] MaxColor [1.0 0.6 0.2 1.0] BlendMode Add
  Model 20 Effect 20 Technique 20 Texture 40
Smoke 2 : FieldSystem
  FieldType Square Extent 0.5 SpawnMethod Once NumParticles 10 PermanentParticles true
  StartScale [7 7] MinColor [0.1 0.1 0.15 0.7] MaxColor [0.2 0.2 0.25 0.9] BlendMode Modulate
  MinAngle 0 MaxAngle 6.28 Model 20 Effect 20 Technique 20 Texture 42
Sparkle 3 : PointSystem
  SpawnMethod Once NumParticles 1 PermanentParticles true StartScale [0.8 0.8]
  MinColor [0.4 1.0 0.4 1.0] MaxColor [0.4 1.0 0.4 1.0] BlendMode Add
  Model 20 Effect 20 Technique 21 Texture 44
End
)";

const char* kEffects = R"(
PARTICLE_EFFECTS_START
Glow 1 SYS 1 0.0
Smoke 2 SYS 2 0.0
Sparkle 3 SYS 3 0.0
End
)";

// The first frame of the scene, drawn with instancing on or off.
void DrawScene(bool instancing, std::vector<uint8_t>& pixels, int& width, int& height,
               int& particleItems) {
    ClearLog();
    Platform::WindowHandle window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
    ASSERT_NE(window, nullptr);
    Gfx::GfxEngine::Create();
    {
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        ASSERT_TRUE(engine->Initialize(window, Gfx::DisplaySettings{kWidth, kHeight, 0, true}));
        ASSERT_TRUE(engine->HasPixelShader20()) << DumpLog();
        Gfx::StateMan& states = *engine->GetStateMan();
        ASSERT_TRUE(states.LoadEffect(20, "Config/Graphics/Effects/Particles.fx")->GetEffect())
            << DumpLog();
        states.AddTechnique(20, "Particle");
        states.AddTechnique(21, "ScreenParticle");
        for (auto [tag, file] : {std::pair<int, const char*>{40, "particle_glow.png"},
                                 {42, "particle_smoke.png"},
                                 {44, "particle_star.png"}}) {
            ASSERT_TRUE(states.LoadTexture(tag, std::string("Config/Graphics/Textures/") + file))
                << DumpLog();
        }
        Gfx::ModelBuilder(*engine->GetCore(), states).LoadModelIV(500, 20);

        Gfx::DrawScreen::Create();
        Gfx::DrawScreen& screen = *Gfx::DrawScreen::Instance();
        screen.Initialize("Config/Config.ini");
        screen.GetCameraMan()->LoadCamera(
            2, Vector3{0, 0, 6}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 6, 6,
            std::make_shared<Gfx::Frustum>(0.9f, float(kWidth) / kHeight, 0.5f, 50.0f));
        ASSERT_TRUE(screen.GetCameraMan()->SetActiveCamera(2));
        screen.GetActiveCamera()->Rotate(-1.5707963f, 0.0f);  // eye on +z, looking at -z

        Gfx::ParticleMan& particles = *screen.GetSpatial()->GetParticleMan();
        std::istringstream systems(kSystems);
        particles.LoadSystems(systems);
        std::istringstream effects(kEffects);
        particles.LoadEffects(effects);
        particles.AddParticleEffect(1, Vector3{-1.2f, 0, 0}, Vector3{}, false,
                                    Geometry::IdentityQuaternion);
        // A second glow of the same look, drawn with the first when instancing is on.
        particles.AddParticleEffect(1, Vector3{-0.2f, 1.0f, -1.0f}, Vector3{}, false,
                                    Geometry::IdentityQuaternion);
        particles.AddParticleEffect(2, Vector3{1.0f, 0, 1}, Vector3{}, false,
                                    Geometry::IdentityQuaternion);
        particles.AddParticleEffect(2, Vector3{0.9f, 0.3f, 0}, Vector3{}, true,
                                    Geometry::IdentityQuaternion);
        screen.GetSpatial()->GetInterfaceParticleMan()->AddParticleEffect(
            3, Vector3{0.5f, 0.15f, 0.5f}, Vector3{}, false, Geometry::IdentityQuaternion);

        engine->GetRenderQueue()->SetInstancing(instancing);
        screen.Update(16);
        ASSERT_TRUE(engine->Render()) << DumpLog();
        particleItems = engine->GetRenderQueue()->GetDrawCalls();
        ASSERT_TRUE(Platform::Succeeded(
            engine->GetCore()->GetDevice()->ReadBackBuffer(pixels, width, height)));
        Gfx::DrawScreen::Destroy();
    }
    Gfx::GfxEngine::Destroy();
    Platform::DestroyGraphicsWindow(window);
    EXPECT_EQ(CountLog("RenderQueue::Add"), 0) << DumpLog();
    EXPECT_EQ(CountLog("cannot be found"), 0) << DumpLog();
}

TEST(GlParticles, AdditiveAndModulatedParticlesMatchTheReference) {
    std::vector<uint8_t> pixels, alone;
    int width = 0, height = 0;
    int particleItems = 0, aloneItems = 0;
    DrawScene(true, pixels, width, height, particleItems);
    // Nine layer ends and five particle systems, the two glows drawn together.
    EXPECT_EQ(particleItems, 13);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ExpectMatchesReference(pixels, width, height, "tests/Gfx/data/particles.png", 24,
                           "gl_particles.png");
    // Each system drawn on its own gives the same picture.
    DrawScene(false, alone, width, height, aloneItems);
    EXPECT_EQ(aloneItems, 14);
    EXPECT_TRUE(alone == pixels);
}

}  // namespace
