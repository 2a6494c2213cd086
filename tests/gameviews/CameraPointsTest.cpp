// The backdrop camera: off the first flag, looking at the second capture point.
#include <gtest/gtest.h>

#include "Gfx/gfx_camera.h"
#include "gameviews/CameraPoints.h"

using GameLogicView::CameraPoints;
using Geometry::Vector3;

namespace {

// Builds a camera with a known starting eye at (0, 30, -60) for the points to move.
std::shared_ptr<Gfx::Camera> MenuCamera() {
    return std::make_shared<Gfx::Camera>(
        2, Vector3{0, 30, -60}, Vector3{0, 0, 0}, Vector3{0, 1, 0}, 2.2f, 20.0f, 20.0f, 120.0f,
        std::make_shared<Gfx::Frustum>(0.785f, 1.333f, 1.0f, 1000.0f));
}

TEST(CameraPoints, FramesTheLevelFromTheFirstFlag) {
    auto camera = MenuCamera();
    CameraPoints points;
    // Start alone leaves the eye where it was.
    points.Start(camera);
    EXPECT_TRUE(Geometry::Equal(camera->GetEye(), Vector3{0, 30, -60}));

    points.AddCapturePoint({10, 0, 10});
    // A capture point by itself does not switch the camera to look-at mode.
    EXPECT_NE(camera->GetMode(), Gfx::Camera::MODE_LOOK_AT);
    points.AddFlagPoint({40, 1, 50});
    // The first flag moves the eye, and once set, later flags and capture points leave it in
    // place.
    EXPECT_TRUE(Geometry::Equal(camera->GetEye(), Vector3{15, 16, 25}));
    points.AddCapturePoint({60, 0, 70});
    EXPECT_EQ(camera->GetMode(), Gfx::Camera::MODE_LOOK_AT);
    points.AddFlagPoint({0, 0, 0});
    points.AddCapturePoint({-5, 0, -5});
    EXPECT_TRUE(Geometry::Equal(camera->GetEye(), Vector3{15, 16, 25}));
    // After one update, the camera looks at the second capture point added, not the first or the
    // third.
    camera->Update(16);
    EXPECT_TRUE(Geometry::Equal(camera->GetTarget(), Vector3{60, 0, 70}));
}

}  // namespace
