// The shipped particle data through the production wiring on the null
// backend: the game's asset file, the draw screen's particle manager made
// from Config/Config.ini, and every particle effect the view starts, updated
// by the scene's clock and drawn by the render queue.
#include <gtest/gtest.h>

#include "Gfx/gfx_drawobjpsys.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "app/core/GlobalGameState.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// The effects the view, the effect handler and the HUD start (16 on the
// interface layer).
const int32_t kViewEffects[] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 30, 31, 33, 34};

class ShippedParticles : public ::testing::Test {
protected:
    void SetUp() override {
        Gfx::GfxEngine::Create(null.Services());
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        ASSERT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        Gfx::AssetTargets targets;
        targets.states = engine->GetStateMan();
        Gfx::ModelBuilder builder(*engine->GetCore(), *engine->GetStateMan());
        builder.ConnectTo(targets);
        // In the game's order: a tag the loading assets took keeps their asset.
        Gfx::GfxLevelLoader("Config/Graphics/gfxLoadingAssets.ini").Load(targets);
        Gfx::GfxLevelLoader("Config/Graphics/gfxGameAssets.ini").Load(targets);
        Gfx::DrawScreen::Create();
        Screen().Initialize("Config/Config.ini");
        Screen().GetCameraMan()->LoadCamera(
            2, Vector3{0, 0, 10}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
            std::make_shared<Gfx::Frustum>(1.0471976f, 1.3333333f, 0.5f, 100.0f));
        Screen().GetCameraMan()->SetActiveCamera(2);
        ClearLog();
        ASSERT_TRUE(Particles().LoadParticleData(Gfx::ParticleMan::kSystemsFile,
                                                 Gfx::ParticleMan::kEffectsFile));
    }
    void TearDown() override {
        Gfx::DrawScreen::Destroy();
        Gfx::GfxEngine::Destroy();
    }
    Gfx::DrawScreen& Screen() { return *Gfx::DrawScreen::Instance(); }
    Gfx::ParticleMan& Particles() { return *Screen().GetSpatial()->GetParticleMan(); }

    NullCore null;
};

TEST_F(ShippedParticles, EveryEffectOfTheViewHasDrawableSystems) {
    EXPECT_EQ(CountLog("cannot be found"), 0) << DumpLog();
    const Gfx::ParticleTemplates& templates = Particles().GetTemplates();
    for (int32_t id : kViewEffects) {
        SCOPED_TRACE(id);
        ASSERT_EQ(templates.effects.count(id), 1u);
        ASSERT_FALSE(templates.effects.at(id).empty());
        for (const auto& entry : templates.effects.at(id)) {
            ASSERT_EQ(templates.systems.count(entry.systemId), 1u) << entry.systemId;
            const Gfx::ParticleSystemData& data = *templates.systems.at(entry.systemId);
            EXPECT_NE(data.kind, Gfx::ParticleKind::None);
            EXPECT_GT(data.particleCount, 0u);
            EXPECT_GT(data.minLife, 0.0f);
            ASSERT_TRUE(data.state.effect && data.state.model && data.state.texture);
            EXPECT_EQ(data.state.effect->GetId(), 30);
            EXPECT_EQ(data.state.model->GetTag(), 30);
            EXPECT_NE(dynamic_cast<Gfx::ModelIVBuffer*>(data.state.model.get()), nullptr);
            // The interface layer's sparkle is placed on the screen.
            EXPECT_EQ(data.state.technique, id == 16 ? "ScreenParticle" : "Particle");
        }
    }
    const auto& levels = Particles().GetLodLevels();
    ASSERT_FALSE(levels.empty());
    for (const Gfx::ParticleLodLevel& level : levels) EXPECT_GE(level.drawCount, 1);
}

TEST_F(ShippedParticles, StartedEffectsAreUpdatedByTheSceneAndDrawn) {
    for (int32_t id : kViewEffects) {
        Particles().AddParticleEffect(id, Vector3{}, Vector3{0, 1, 0}, false,
                                      Geometry::IdentityQuaternion);
    }
    Screen().GetSpatial()->GetInterfaceParticleMan()->AddParticleEffect(
        16, Vector3{0.09f, 0.73f, 0.5f}, Vector3{}, false, Geometry::IdentityQuaternion);
    auto* flags = GameLogicView::GlobalGameState::Instance();
    // Paused, nothing moves; running, every effect has spawned by 0.2 s.
    flags->SetFlag(GameLogicView::FLAG_PAUSED, true);
    Screen().Update(100);
    flags->SetFlag(GameLogicView::FLAG_PAUSED, false);
    EXPECT_EQ(Particles().GetPoolSize(), 0u);
    Screen().Update(100);
    Screen().Update(100);
    EXPECT_GT(Particles().GetPoolSize(), 0u);

    Gfx::RenderQueue& queue = *Gfx::GfxEngine::Instance()->GetRenderQueue();
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->Render());
    // Every system of every effect was drawn: each counts one draw call
    // without instancing; systems of one look share theirs.
    size_t systems = 0;
    for (const auto& [instance, effect] : Particles().GetEffects())
        systems += effect->GetSystems().size();
    systems += 1;  // the interface layer's
    EXPECT_GE(static_cast<size_t>(queue.GetDrawCallsWithoutInstancing()), 9 + systems);
    EXPECT_LT(queue.GetDrawCalls(), queue.GetDrawCallsWithoutInstancing());
    EXPECT_EQ(CountLog("RenderQueue::Add"), 0) << DumpLog();
}

}  // namespace
