// The effect handler's particle effects reach the scene's particle manager
// with the shipped particle files: named effects and the handler's own
// events start the templates the view names.
#include <gtest/gtest.h>

#include "Gfx/gfx_particleman.h"
#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/EffectEventHandler.h"
#include "processes/ProcessManager.h"
#include "tests/gameviews/NullGraphicsScene.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

TEST(EffectParticles, NamedEffectsStartTheirTemplatesInTheScene) {
    TestSupport::NullGraphicsScene scene;
    Gfx::ParticleMan& particles = *Gfx::DrawScreen::Instance()->GetSpatial()->GetParticleMan();
    ASSERT_TRUE(
        particles.LoadParticleData(Gfx::ParticleMan::kSystemsFile, Gfx::ParticleMan::kEffectsFile));
    GlobalGameState::Instance()->SetFlag(FLAG_LOW_DETAIL, 0);
    GlobalGameState::Instance()->SetFlag(FLAG_LOW_DETAIL_BATTERY, 0);
    ProcessSystem::ProcessManager processes;
    EffectEventHandler handler;
    handler.Setup(nullptr, &processes, 0);
    EventSystem::EventManager::Get().TriggerEvent(
        EventTypes::EventCreateEffect("SelfDeath", Vector3{1, 2, 3}, Vector3{0, 1, 0}, 0));
    ASSERT_EQ(particles.GetEffects().size(), 1u);
    const auto& effect = *particles.GetEffects().begin()->second;
    EXPECT_EQ(effect.GetPosition().y, 2.0f);
    EXPECT_FALSE(effect.GetSystems().empty());
    particles.Update(0.1f);
    EXPECT_GT(particles.GetPoolSize(), 0u);
    handler.Reset();
}

}  // namespace
