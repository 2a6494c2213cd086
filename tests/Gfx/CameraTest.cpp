// Cameras on their own: the viewing volume, the orbit modes, shake and the
// camera manager's bookkeeping by tag.
#include <gtest/gtest.h>

#include <cmath>

#include "Gfx/gfx_cameraman.h"
#include "Gfx/gfx_drawobj.h"
#include "tests/Gfx/LogCapture.h"
#include "util/HtmlLog.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// Used for the frustum's field of view here and for the expected yaw angles in the LookAlong
// cases.
constexpr float kPi = 3.14159265358979f;

std::shared_ptr<Gfx::Frustum> MakeFrustum() {
    // Same values as the frustum built by hand in SpheresAgainstTheVolume, so every camera made
    // here shares that viewing volume.
    return std::make_shared<Gfx::Frustum>(kPi / 3.0f, 4.0f / 3.0f, 0.5f, 100.0f);
}

// Eye at (0, 0, 10) looking at the origin; pitch limits -pi/2.5 .. pi/2.5.
std::shared_ptr<Gfx::Camera> MakeCamera(float minDistance = 5.0f, float maxDistance = 15.0f) {
    // Tag 7 is the number the creation log line in CreationAndFollowModeDistances looks for. The
    // eye starts 10 units from the target, inside the default 5 to 15 range that follow mode
    // clamps to.
    return std::make_shared<Gfx::Camera>(7, Vector3{0, 0, 10}, Vector3{0, 0, 0}, Vector3{0, 1, 0},
                                         -2.5f, 2.5f, minDistance, maxDistance, MakeFrustum());
}

// The smallest draw object a camera can follow. It supplies a position and a unit scale, and its
// Draw does nothing because no test here renders it.
class MarkerObject : public Gfx::IDrawObj {
public:
    explicit MarkerObject(const Vector3& at)
        : IDrawObj(3, at, Geometry::IdentityQuaternion, Vector3{1, 1, 1}, Gfx::GfxState{}) {}
    void Draw(Platform::DevicePtr) override {}
};

// The cases show that the built volume opens toward -z. A sphere at z = -50 lies inside it, while
// one at z = +50 lies behind the eye.
TEST(FrustumTest, SpheresAgainstTheVolume) {
    Gfx::Frustum frustum(kPi / 3.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    frustum.Build(Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, 0.5f,
                  100.0f, 4.0f / 3.0f);
    struct Case {
        Vector3 centre;
        float radius;
        int expected;
    };
    // The sphere at z = -100 with radius 2 straddles the far plane at 100, so it counts as
    // intersecting. The radius-1000 sphere encloses the whole volume, which TestSphere reports as
    // a separate result.
    const Case cases[] = {
        {{0, 0, -50}, 1.0f, Gfx::Frustum::INSIDE},
        {{0, 0, 50}, 1.0f, Gfx::Frustum::OUTSIDE},     // behind the eye
        {{0, 0, -150}, 1.0f, Gfx::Frustum::OUTSIDE},   // past the far plane
        {{200, 0, -50}, 1.0f, Gfx::Frustum::OUTSIDE},  // far to the right
        {{0, 0, -100}, 2.0f, Gfx::Frustum::INTERSECTING},
        {{0, 0, -50}, 1000.0f, Gfx::Frustum::INTERSECTING_ALL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.TestSphere(c.centre, c.radius), c.expected)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }
    // Each plane's normal (x, y, z) must have unit length, to within 1e-4 on its squared length,
    // so that plane distances are in world units and can be compared with a radius.
    for (int p = 0; p < Gfx::Frustum::PLANE_COUNT; ++p) {
        const Geometry::Vector4& plane = frustum.GetPlane(p);
        EXPECT_NEAR(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z, 1.0f, 1e-4f);
    }
}

TEST(CameraTest, CreationAndFollowModeDistances) {
    ClearLog();
    auto camera = MakeCamera();
    EXPECT_EQ(CountLog("Camera 7 created"), 1) << DumpLog();
    EXPECT_EQ(camera->GetMode(), Gfx::Camera::MODE_FREE);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 10.0f);

    // In follow mode a z move changes the orbit distance instead of moving the eye. Moving +3 and
    // then +1 takes 10 to 7 and then to 6.
    camera->SetMode(Gfx::Camera::MODE_FOLLOW, nullptr);
    camera->Move(Vector3{0, 0, 3});
    camera->Move(Vector3{0, 0, 1});
    EXPECT_FLOAT_EQ(camera->GetDistance(), 6.0f);
    // A further +3 would give 3, which is clamped up to the minimum of 5.
    camera->Move(Vector3{0, 0, 3});
    EXPECT_FLOAT_EQ(camera->GetDistance(), 5.0f);
    // Moving -20 would give 25, which is clamped down to the maximum of 15.
    camera->Move(Vector3{0, 0, -20});
    EXPECT_FLOAT_EQ(camera->GetDistance(), 15.0f);
    // Entering follow mode again sets the distance back to 10, whatever it had been clamped to.
    camera->SetMode(Gfx::Camera::MODE_FOLLOW, nullptr);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 10.0f);
}

TEST(CameraTest, FreeMoveTranslatesEyeAndTargetInCameraSpace) {
    auto camera = MakeCamera();
    // A zero move must leave the velocity at zero.
    camera->Move(Vector3{0, 0, 0});
    EXPECT_FLOAT_EQ(Geometry::Length(camera->GetVelocity()), 0.0f);

    // The camera looks down -z, so camera-space +x is world +x and "back" is world +z. Both the
    // eye and the target shift: the eye goes from z 10 to 12 and the target from 0 to 2.
    camera->Move(Vector3{1, 0, 2});  // one step right, two back
    EXPECT_NEAR(camera->GetEye().x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera->GetEye().z, 12.0f, 1e-5f);
    EXPECT_NEAR(camera->GetTarget().x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera->GetTarget().z, 2.0f, 1e-5f);
    EXPECT_NEAR(camera->GetVelocity().z, 2.0f, 1e-5f);
}

TEST(CameraTest, FollowedObjectSetsTheTarget) {
    auto camera = MakeCamera();
    auto marker = std::make_shared<MarkerObject>(Vector3{4, 1, -3});
    marker->SetScale(Vector3{1, 1, 1});
    camera->SetMode(Gfx::Camera::MODE_FOLLOW, marker);
    // Update is where the target is taken from the followed object. Before this call the target is
    // still the one given when the camera was made.
    camera->Update(16);
    // Default box scaled by 1: the whole diagonal, sqrt(3).
    EXPECT_NEAR(camera->GetTarget().y, 1.0f + std::sqrt(3.0f), 1e-5f);
    // The marker's x of 4 plus the orbit distance of 10, since the orbit points along +x at these
    // angles.
    EXPECT_NEAR(camera->GetEye().x, 4.0f + 10.0f, 1e-4f);  // yaw 0, pitch 0
    EXPECT_NEAR(Geometry::Length(Geometry::Subtract(camera->GetEye(), camera->GetTarget())), 10.0f,
                1e-4f);
}

TEST(CameraTest, EyeKeptAboveTheGround) {
    auto camera = MakeCamera();
    camera->SetMode(Gfx::Camera::MODE_FOLLOW, std::make_shared<MarkerObject>(Vector3{0, 1, 0}));
    // Pitching down by 0.3 at distance 10, with the target at y 1 + sqrt(3), about 2.73, would put
    // the eye at about 2.73 - 10 * sin(0.3), roughly -0.22, which is below y = 0.
    camera->Rotate(0.0f, -0.3f);
    camera->Update(0);
    // The eye is held at 0.2. Keeping the pitch means the orbit shrinks to about (2.73 - 0.2) /
    // sin(0.3), roughly 8.6 units.
    EXPECT_NEAR(camera->GetEye().y, 0.2f, 1e-5f);
    // Pulled in toward the target along the orbit direction.
    const Vector3 offset = Geometry::Subtract(camera->GetEye(), camera->GetTarget());
    EXPECT_LT(Geometry::Length(offset), 10.0f);
    EXPECT_NEAR(Geometry::Normalized(offset).y, std::sin(-0.3f), 1e-4f);
}

TEST(CameraTest, LookAlongTurnsTheYaw) {
    struct Case {
        Vector3 direction;
        float yaw;
    };
    // Looking along -x gives yaw +pi/2, looking along +x gives -pi/2, and looking along +z gives
    // 0.
    const Case cases[] = {{{-1, 0, 0}, kPi / 2}, {{1, 0, 0}, -kPi / 2}, {{0, 0, 1}, 0.0f}};
    for (const Case& c : cases) {
        // A fresh camera for each case keeps one case's yaw from carrying into the next.
        auto camera = MakeCamera();
        camera->LookAlong(c.direction);
        EXPECT_NEAR(camera->GetYaw(), c.yaw, 1e-5f) << c.direction.x;
        // Each of these level directions leaves the pitch at 0.1 rather than 0.
        EXPECT_NEAR(camera->GetPitch(), 0.1f, 1e-6f);
    }
}

TEST(CameraTest, ShakeIsCappedAndDecays) {
    auto camera = MakeCamera();
    camera->AddShake(Vector3{0, 0, 0});  // 10 units from the eye: 14
    // The raw amount is capped at 4.
    EXPECT_FLOAT_EQ(camera->GetShake(), 4.0f);
    camera->Update(400);
    // An Update of 400 halves the shake here, from 4 to 2.
    EXPECT_NEAR(camera->GetShake(), 2.0f, 1e-5f);
    camera->AddShake(camera->GetEye());  // right at the eye
    // Adding a shake right at the eye on top of the remaining 2 still lands on the cap of 4
    // instead of summing past it.
    EXPECT_FLOAT_EQ(camera->GetShake(), 4.0f);
}

TEST(CameraTest, LookAtPointFixesTheTarget) {
    auto camera = MakeCamera();
    // This switches the camera to look-at mode and sets the orbit distance to zero.
    camera->LookAtPoint(Vector3{3, 0, 0});
    EXPECT_EQ(camera->GetMode(), Gfx::Camera::MODE_LOOK_AT);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 0.0f);
    camera->Update(10);
    // The target becomes the given point at the next Update, while the eye is not moved toward it.
    EXPECT_NEAR(camera->GetTarget().x, 3.0f, 1e-6f);
    EXPECT_NEAR(camera->GetEye().z, 10.0f, 1e-6f);  // the eye stays
}

TEST(CameraTest, ViewMatricesAndBillboard) {
    auto camera = MakeCamera();
    // The target projects to the centre of the screen, in front of the camera.
    const Geometry::Vector4 clip =
        camera->GetViewProjection().TransformVector4(Geometry::Vector4{0, 0, 0, 1});
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    // The billboard is a pure rotation: it turns a quad's +z toward the eye and
    // leaves w alone.
    const Geometry::Vector4 facing =
        camera->GetBillboard().TransformVector4(Geometry::Vector4{0, 0, 1, 1});
    EXPECT_NEAR(facing.z, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.w, 1.0f, 1e-5f);

    // A free move of 5 to the right shifts the eye and the target together. The billboard must
    // stay a pure rotation after it, which is checked through w.
    camera->Move(Vector3{5, 0, 0});
    const Geometry::Vector4 moved =
        camera->GetBillboard().TransformVector4(Geometry::Vector4{1, 0, 0, 1});
    EXPECT_NEAR(moved.w, 1.0f, 1e-5f);
}

TEST(CameraTest, EyeOnTheTargetKeepsTheLastView) {
    // With the eye and the target at the same point there is no view direction to build the axes
    // from.
    auto camera =
        std::make_shared<Gfx::Camera>(1, Vector3{2, 2, 2}, Vector3{2, 2, 2}, Vector3{0, 1, 0},
                                      -2.5f, 2.5f, 5.0f, 15.0f, MakeFrustum());
    EXPECT_FLOAT_EQ(camera->GetUp().y, 1.0f);  // the file's up vector stands
}

TEST(CameraManTest, TagsAndActiveCamera) {
    ClearLog();
    {
        Gfx::CameraMan cameras;
        EXPECT_EQ(CountLog("Camera Manager class created"), 1);
        // Before any load there is no active camera, and setting an unknown tag fails and writes
        // one log line.
        EXPECT_FALSE(cameras.GetActiveCamera());
        EXPECT_FALSE(cameras.SetActiveCamera(2));
        EXPECT_EQ(CountLog("CameraMan::SetActiveCamera: Camera 2 could not be found"), 1);

        cameras.LoadCamera(2, Vector3{0, 0, 10}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
                           MakeFrustum());
        auto first = cameras.GetCamera(2);
        // Loading tag 2 a second time replaces the camera rather than keeping the first. Each load
        // logs, which gives the count of 2 below.
        cameras.LoadCamera(2, Vector3{0, 0, 20}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
                           MakeFrustum());
        EXPECT_EQ(CountLog("CameraMan::LoadCamera: 2 camera loaded in Free mode"), 2);
        EXPECT_NE(cameras.GetCamera(2), first);
        EXPECT_TRUE(cameras.SetActiveCamera(2));
        // The active camera is the second camera loaded, with its eye at z 20.
        EXPECT_FLOAT_EQ(cameras.GetActiveCamera()->GetEye().z, 20.0f);
        // A failed switch to an unknown tag leaves the active camera as it was.
        EXPECT_FALSE(cameras.SetActiveCamera(9));
        EXPECT_EQ(cameras.GetActiveCamera(), cameras.GetCamera(2));
    }
    // The manager's destructor runs at the end of the block above and logs once.
    EXPECT_EQ(CountLog("Camera Manager class destroyed"), 1);
}

}  // namespace
