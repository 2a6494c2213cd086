// Animated draw objects in the spatial database: their clocks, their own
// animation instance, poses and bone palettes, bone callbacks; and the
// database's services for the views and screens.
#include <gtest/gtest.h>

#include "Gfx/gfx_animationcontroller.h"
#include "Gfx/gfx_drawobjactoranimated.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_meshskinned.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/MatrixExpect.h"
#include "tests/Gfx/NullCore.h"

using Geometry::Vector3;
using namespace TestSupport;

namespace {

// Model tag under which the skinned strip is built, and which the fixture's draw state then
// requests.
constexpr int kStrip = 30;

// Builds the engine on NullCore, creates the draw screen, loads the skinned strip with one channel
// and binds it to `state`. Every object made by Make draws with that state.
class AnimatedObjects : public ::testing::Test {
protected:
    void SetUp() override {
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Gfx::GfxEngine::Instance()->Initialize(
            nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        Gfx::DrawScreen::Create();
        Gfx::DrawScreen::Instance()->Initialize("Config/Config.ini");
        Gfx::ModelBuilder builder(*Gfx::GfxEngine::Instance()->GetCore(), States());
        builder.LoadModelMeshSkinned("Config/Graphics/Models/skinstrip.x", 1, kStrip);
        ASSERT_TRUE(state.RequestModel(kStrip));
        // Drops what set-up logged, so each test sees only its own rows.
        ClearLog();
    }
    void TearDown() override {
        // The screen is destroyed before the engine it was created under.
        Gfx::DrawScreen::Destroy();
        Gfx::GfxEngine::Destroy();
    }
    Gfx::StateMan& States() { return *Gfx::GfxEngine::Instance()->GetStateMan(); }
    Gfx::Spatial& Scene() { return *Gfx::DrawScreen::Instance()->GetSpatial(); }
    // Creates the object through Spatial at the given place with no rotation and unit scale. The
    // cast gives nullptr if Spatial made something other than an animated actor.
    std::shared_ptr<Gfx::DrawObjActorAnimated> Make(int id, const Vector3& at = {0, 0, 0}) {
        std::shared_ptr<Gfx::IDrawObj> out;
        Gfx::Spatial::CreateAnimatedObject(*Gfx::DrawScreen::Instance(), out, id, at,
                                           Geometry::IdentityQuaternion, {1, 1, 1}, state);
        return std::dynamic_pointer_cast<Gfx::DrawObjActorAnimated>(out);
    }

    NullCore null;
    Gfx::GfxState state;
};

TEST_F(AnimatedObjects, EachHasItsOwnInstanceAndClock) {
    // The screen's update of 500 shows up as 0.5 s on objects made afterwards, so a new object
    // starts from the screen's clock.
    Gfx::DrawScreen::Instance()->Update(500);
    auto first = Make(1);
    auto second = Make(2);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetInstance(), second->GetInstance());
    EXPECT_FLOAT_EQ(first->GetAnimationTime(), 0.5f);
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), 2u);
    std::shared_ptr<Gfx::IDrawObj> filed;
    // The lookup by id returns the same pointer that Make returned.
    ASSERT_TRUE(Scene().GetObject(2, filed));
    EXPECT_EQ(filed, second);

    // Clocks run on while paused; a destroyed object leaves both maps.
    Scene().UpdateTime(0.25f, false);
    // UpdateTime adds 0.25 to 0.5 and keeps 0.5 as the previous time.
    EXPECT_FLOAT_EQ(first->GetAnimationTime(), 0.75f);
    EXPECT_FLOAT_EQ(first->GetPreviousAnimationTime(), 0.5f);
    EXPECT_TRUE(Scene().DestroyObject(1));
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), 1u);
    Scene().Clear();
    EXPECT_EQ(Scene().GetObjectCount(), 0u);
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), 0u);
}

TEST_F(AnimatedObjects, BonePaletteFollowsTheAnimationClock) {
    auto object = Make(1, {3, 0, 0});
    // Set 0 at speed 1, on this object's own instance.
    object->SetCurrentAnimation(0, 1.0f);
    int calls = 0;
    Geometry::Matrix4x4 seen;
    object->AddBoneCallback(
        object->FindBone("Arm"),
        [&](const Geometry::Matrix4x4& bone, uint32_t argument) {
            ++calls;
            seen = bone;
            EXPECT_EQ(argument, 7u);
        },
        7);
    // The Wave set lifts the arm from 1 to 2 over one second; the offset
    // takes the rest pose away, the world moves it to x = 3.
    const struct {
        float step;
        float lift;
    } steps[] = {{0.25f, 0.25f}, {0.5f, 0.75f}, {0.5f, 0.25f}};
    for (const auto& step : steps) {
        Scene().UpdateTime(step.step, true);
        ASSERT_TRUE(object->Pose());
        Platform::Matrix4 world = Translation(3, 0, 0);
        // The skinned mesh's correction comes first, then the move to x = 3.
        world = Platform::Multiply(Gfx::MeshSkinned::Correction(), world);
        const auto* palette = object->GetPalette(0, 0);
        ASSERT_TRUE(palette);
        // Entry 1 is the arm and carries the lift; entry 0 is the root and gets only the world
        // transform.
        ExpectMatrix((*palette)[1], Platform::Multiply(Translation(0, step.lift, 0), world));
        ExpectMatrix((*palette)[0], world);
        // A second pose in the same frame does not advance the animation.
        ASSERT_TRUE(object->Pose());
        ExpectMatrix((*object->GetPalette(0, 0))[1],
                     Platform::Multiply(Translation(0, step.lift, 0), world));
    }
    // Three steps with two poses each: the callback runs on every Pose, including the repeated
    // one.
    EXPECT_EQ(calls, 6);
    // The callback has the engine's form: the arm's lift is the point's height.
    const Vector3 bone = Geometry::TransformPoint(seen, {0, 0, 0});
    EXPECT_NEAR(bone.x, 3.0f, 1e-5f);
    EXPECT_NEAR(bone.z, 0.25f, 1e-5f);
    // Clearing empties the list that the count reads.
    object->ClearBoneCallbacks();
    EXPECT_EQ(object->GetBoneCallbackCount(), 0u);
}

TEST_F(AnimatedObjects, SetPlayedOnceGivesWayToTheCurrentEntry) {
    auto object = Make(1);
    object->SetCurrentAnimation(0, 1.0f);
    Scene().UpdateTime(0.1f, true);
    ASSERT_TRUE(object->Pose());
    // Set 0 is played once at double speed over the looping entry, while set 5 is refused.
    ASSERT_TRUE(object->PlayAnimation(0, 2.0f, 1.0f, false));
    EXPECT_FALSE(object->PlayAnimation(5, 1.0f, 1.0f, false));
    // Half a second at double speed, then the current entry loops again.
    for (int i = 0; i < 10; ++i) {
        Scene().UpdateTime(0.1f, true);
        EXPECT_TRUE(object->Pose()) << "frame " << i;
    }
    Gfx::AnimationController* controller = object->GetController();
    // After the one-shot play, the default entry is still the one set by SetCurrentAnimation: set
    // 0 at speed 1, not the one-shot's speed of 2.
    EXPECT_EQ(controller->Default(object->GetInstance()).set, 0);
    EXPECT_FLOAT_EQ(controller->Default(object->GetInstance()).speed, 1.0f);
}

TEST_F(AnimatedObjects, ObjectWithoutASkinnedModelDrawsNothing) {
    state.model.reset();
    auto object = Make(3);
    ASSERT_TRUE(object);
    // Without a model there is no controller, so Pose and PlayAnimation fail. The calls below are
    // checked only to return without a crash.
    EXPECT_FALSE(object->GetController());
    EXPECT_FALSE(object->Pose());
    object->SetCurrentAnimation(5, 1.0f);
    EXPECT_FALSE(object->PlayAnimation(0, 1.0f, 1.0f, true));
    object->Draw(Gfx::GfxEngine::Instance()->GetCore()->GetDevice());
}

TEST_F(AnimatedObjects, ScreenObjectServices) {
    const uint32_t first = Gfx::Spatial::NextObjectId();
    // Each call hands out the id after the last.
    EXPECT_EQ(Gfx::Spatial::NextObjectId(), first + 1);

    std::shared_ptr<Gfx::IDrawObj> ui;
    Gfx::Spatial::CreateUIObject(*Gfx::DrawScreen::Instance(), ui, 40, {0.5f, 0.5f, 0.1f},
                                 {1, 1, 1}, Gfx::GfxState());
    std::shared_ptr<Gfx::IDrawObj> filed;
    ASSERT_TRUE(Scene().GetUIObject(40, filed));
    // The transform is written into the stored object itself, as the pointer fetched earlier
    // shows.
    EXPECT_TRUE(Scene().SetUIObjectTransform(40, {0.2f, 0.3f, 0.4f}, {2, 3, 1}));
    EXPECT_TRUE(Geometry::Equal(filed->GetPosition(), {0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(Geometry::Equal(filed->GetScale(), {2, 3, 1}));
    EXPECT_FALSE(Scene().SetUIObjectTransform(41, {0, 0, 0}, {1, 1, 1}));
    // Created without an id, the UI object becomes an overlay.
    Gfx::Spatial::CreateUIObject(*Gfx::DrawScreen::Instance(), ui, {0, 0, 0}, {1, 1, 1},
                                 Gfx::GfxState());
    ASSERT_TRUE(Scene().GetOverlay());
    Scene().ClearOverlays();
    EXPECT_FALSE(Scene().GetOverlay());
    // ClearOverlays also removes the UI object with id 40.
    EXPECT_FALSE(Scene().SetUIObjectTransform(40, {0, 0, 0}, {1, 1, 1}));
}

TEST_F(AnimatedObjects, DeviceListsTheAdapterModes) {
    const auto& modes = Gfx::GfxEngine::Instance()->GetCore()->GetDisplayModes();
    // NullCore's device lists three modes, and the second is 1024 by 768.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[1].width, 1024);
    EXPECT_EQ(modes[1].height, 768);
}

}  // namespace
