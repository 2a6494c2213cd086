// One game's view managers: actors reach the managers of their type, the
// local player gets the camera, and a backdrop game frames the first flag.
#include <gtest/gtest.h>

#include "Gfx/gfx_camera.h"
#include "events/ActorEvents.h"
#include "gameviews/CameraPoints.h"
#include "gameviews/SceneViews.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewPlayerMan.h"
#include "processes/ProcessManager.h"
#include "tests/gameviews/SceneFixture.h"
#include "util/HtmlLog.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

class Scenes : public TestSupport::SceneFixture {
protected:
    // Turns a description into the create event the scene receives, with every field taken
    // straight from the description.
    static EventTypes::EventUpdateCreateActorData Created(const ViewActorDesc& desc) {
        return EventTypes::EventUpdateCreateActorData(desc.id, desc.position, desc.orientation,
                                                      desc.scale, desc.tags, desc.team,
                                                      desc.halfExtents, nullptr, desc.typeId);
    }
    // Shared with SceneViews; tests advance it by hand.
    ProcessSystem::ProcessManager processes;
};

TEST_F(Scenes, ActorsReachTheManagersOfTheirType) {
    // false builds no backdrop, so there are no camera points.
    SceneViews scene(false, &processes, nullptr);
    scene.AddActor(Created(Block(1, {0, 0.5f, 2})));
    scene.AddActor(Created(Block(2, {0, 0.5f, 3}, ActorTypes::Solid())));
    scene.AddActor(Created(Player(3, 1)));
    scene.AddActor(Created(Block(4, {5, 0.5f, 5}, ActorTypes::Flag())));
    ViewActorDesc ground = Block(5, {3, -1, 3}, ActorTypes::Plane());
    auto plane = scene.AddActor(Created(ground));
    EXPECT_EQ(scene.GetActors().Count(), 5u);
    // Only the Box and Solid actors count as blocks; the flag and the plane are actors but not
    // blocks.
    EXPECT_EQ(scene.GetBlocks().Count(), 2u);
    EXPECT_TRUE(scene.GetPlayers().FindPlayer(3));
    EXPECT_FALSE(scene.GetCameraPoints());
    // The plane's draw object sits at the origin, not at the {3, -1, 3} it was created at.
    EXPECT_TRUE(Geometry::Equal(plane->GetDrawObj()->GetPosition(), {0, 0, 0}));
    EXPECT_TRUE(scene.GetActors().Find(3)->GetAnimated());
    EXPECT_FALSE(scene.GetActors().Find(1)->GetAnimated());

    // The camera follows the local player from the join confirmation on.
    scene.SetLocalPlayer(3, 1);
    EXPECT_EQ(Screen().GetActiveCamera()->GetMode(), Gfx::Camera::MODE_FOLLOW);
    EXPECT_EQ(Screen().GetActiveCamera()->GetFollowedObject(),
              scene.GetActors().Find(3)->GetDrawObj());
    // One 16 ms update runs what SetLocalPlayer started, after which the block-selection process
    // exists.
    processes.UpdateProcesses(16);
    EXPECT_TRUE(scene.GetPlayers().GetSelectBlockProc());
}

TEST_F(Scenes, ALocalPlayerJoinedBeforeItsActorIsFollowedOnceItArrives) {
    SceneViews scene(false, &processes, nullptr);
    // The logic confirms a new player's join before it makes its actor.
    const int logged = Utility::GfxLog().GetCounter();
    // Player 0 has no actor yet, and the call neither writes to the graphics log nor moves the
    // camera.
    scene.SetLocalPlayer(0, 0);
    EXPECT_EQ(Utility::GfxLog().GetCounter(), logged) << "a warning for an actor still to come";
    EXPECT_NE(Screen().GetActiveCamera()->GetMode(), Gfx::Camera::MODE_FOLLOW);
    // Adding the actor completes the follow that was still pending.
    scene.AddActor(Created(Player(0, 0)));
    EXPECT_EQ(Screen().GetActiveCamera()->GetMode(), Gfx::Camera::MODE_FOLLOW);
    EXPECT_EQ(Screen().GetActiveCamera()->GetFollowedObject(),
              scene.GetActors().Find(0)->GetDrawObj());
}

TEST_F(Scenes, BackdropFramesTheFirstFlag) {
    // Camera 2 is made active before the backdrop scene is built, and it is the camera the scene
    // then places.
    Screen().GetCameraMan()->SetActiveCamera(2);
    SceneViews scene(true, &processes, nullptr);
    ASSERT_TRUE(scene.GetCameraPoints());
    scene.AddActor(Created(Block(4, {10, 1, 20}, ActorTypes::Flag())));
    scene.AddCapturePoint({0, 0, 0});
    scene.AddCapturePoint({30, 0, 40});
    auto camera = Screen().GetActiveCamera();
    // With the flag at {10, 1, 20} and capture points at the origin and {30, 0, 40}, the eye lands
    // at {-15, 16, -5}.
    EXPECT_TRUE(Geometry::Equal(camera->GetEye(), {-15, 16, -5}));
    EXPECT_EQ(camera->GetMode(), Gfx::Camera::MODE_LOOK_AT);
}

}  // namespace
