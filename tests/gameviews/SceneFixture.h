/*
 * A gtest fixture that brings up the graphics engine on NullCore's services at 800x600 and creates
 * the draw screen from Config.ini. It loads the shipped loading and game assets through one set of
 * asset targets, so view code under test finds the same states, models, cameras and fonts the game
 * has. SetUp and TearDown each drain the event manager with two ticks. TearDown also destroys the
 * draw screen before the engine, resets ViewTunables and clears both low-detail flags, all of
 * which are process-wide and would otherwise carry into the next test. Block and Player build
 * actor descriptions for tests to create.
 */
#pragma once
// The graphics engine on the null device with the shipped graphics assets
// loaded as the game loads them, a draw screen with the game camera active,
// and helpers that make view actors. A test model "strip" (a skinned test
// mesh) stands under model tag kStripModel for animated actors.
#include <gtest/gtest.h>

#include <memory>

#include "Gfx/gfx_cameraman.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateloader.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewTunables.h"
#include "tests/Gfx/NullCore.h"

namespace TestSupport {

class SceneFixture : public ::testing::Test {
protected:
    // Model tag under which SetUp loads the skinned strip mesh; Player draws with it.
    static constexpr int kStripModel = 90;
    // Camera tag made active once the shipped cameras are loaded.
    static constexpr int kGameCamera = 0;

    void SetUp() override {
        Drain();
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Gfx::GfxEngine::Instance()->Initialize(
            nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        Gfx::DrawScreen::Create();
        Screen().Initialize("Config/Config.ini");
        // Models go in through the builder and states into the state manager; cameras and fonts go
        // through the two lambdas below.
        Gfx::AssetTargets targets;
        targets.states = States();
        Gfx::ModelBuilder builder(*Gfx::GfxEngine::Instance()->GetCore(), *States());
        builder.ConnectTo(targets);
        // Copies each camera entry field by field into the camera manager, giving each camera its
        // own frustum built from the entry's field of view, aspect and planes.
        targets.loadCamera = [](int tag, const Gfx::CameraEntry& c) {
            Screen().GetCameraMan()->LoadCamera(
                tag, {c.eye.x, c.eye.y, c.eye.z}, {c.lookAt.x, c.lookAt.y, c.lookAt.z},
                {c.up.x, c.up.y, c.up.z}, c.pitchDivisorA, c.pitchDivisorB, c.minDistance,
                c.maxDistance,
                std::make_shared<Gfx::Frustum>(c.fieldOfView, c.aspect, c.nearPlane, c.farPlane));
        };
        targets.loadFont = [](int id, const std::string& file, const std::string& face, int height,
                              int style) {
            // Fonts are skipped when the spatial has no text manager.
            if (Gfx::TextMan* texts = Screen().GetSpatial()->GetTextMan())
                texts->LoadFont(id, file, face, height, style);
        };
        // Loading assets and their states come before the game's, each asset file followed by its
        // state file.
        Gfx::GfxLevelLoader("Config/Graphics/gfxLoadingAssets.ini").Load(targets);
        Gfx::GfxStateLoader("Config/Graphics/gfxObjStatesLoading.ini").Load(*States());
        Gfx::GfxLevelLoader("Config/Graphics/gfxGameAssets.ini").Load(targets);
        Gfx::GfxStateLoader("Config/Graphics/gfxObjStates.ini").Load(*States());
        builder.LoadModelMeshSkinned("Config/Graphics/Models/skinstrip.x", 1, kStripModel);
        Screen().GetCameraMan()->SetActiveCamera(kGameCamera);
        // Read from the same Config.ini the draw screen uses; TearDown undoes the override.
        GameLogicView::ViewTunables::Override(
            GameLogicView::ViewTunables::Read("Config/Config.ini"));
    }

    void TearDown() override {
        // Drained first, so queued events are handled while the screen and engine still exist.
        Drain();
        Gfx::DrawScreen::Destroy();
        Gfx::GfxEngine::Destroy();
        GameLogicView::ViewTunables::Reset();
        auto* state = GameLogicView::GlobalGameState::Instance();
        state->SetFlag(GameLogicView::FLAG_LOW_DETAIL, 0);
        state->SetFlag(GameLogicView::FLAG_LOW_DETAIL_BATTERY, 0);
    }

    static void Drain() {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }

    static Gfx::DrawScreen& Screen() { return *Gfx::DrawScreen::Instance(); }
    static Gfx::Spatial& Scene() { return *Screen().GetSpatial(); }
    static Gfx::StateMan* States() { return Gfx::GfxEngine::Instance()->GetStateMan(); }

    // A block (state 0 of the shipped states: the unit block) of the type.
    static GameLogicView::ViewActorDesc Block(
        uint16_t id, const Geometry::Vector3& at,
        const GameLogicView::ActorType& type = GameLogicView::ActorTypes::Box()) {
        GameLogicView::ViewActorDesc desc;
        desc.id = id;
        desc.position = at;
        desc.tags.modelTag = 0;
        desc.tags.effectTag = 0;
        desc.tags.techniqueTag = 0;
        desc.typeId = type.id;
        // Half extents of 0.5 make the block one unit across, so a block at y 0.5 spans y 0 to 1.
        desc.halfExtents = {0.5f, 0.5f, 0.5f};
        return desc;
    }

    // A player drawn as an animated object of the test strip.
    static GameLogicView::ViewActorDesc Player(uint16_t id, uint8_t team,
                                               const Geometry::Vector3& at = {0, 0.9f, 0}) {
        GameLogicView::ViewActorDesc desc;
        desc.id = id;
        desc.team = team;
        desc.position = at;
        desc.tags.modelTag = kStripModel;
        desc.tags.effectTag = GameLogicView::ViewActor::kAnimatedEffectTag;
        desc.tags.techniqueTag = 0;
        // Team 0 gets material 1, and any other team gets material 2.
        desc.tags.materialTag = team == 0 ? 1 : 2;
        desc.typeId = GameLogicView::ActorTypes::Bot().id;
        // A half height of 0.9 with the default centre at y 0.9 puts the player's feet at y 0.
        desc.halfExtents = {0.4f, 0.9f, 0.4f};
        return desc;
    }

    // Supplies the services the engine is created with; as a member it lives past TearDown's
    // Destroy calls.
    NullCore null;
};

}  // namespace TestSupport
