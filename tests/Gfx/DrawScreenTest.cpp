// The draw screen and its spatial database on the null backend: ids and their
// warnings, culling, fading, the layer each object is queued to and the
// instancing switch it reads from the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// CameraEye is shared, so the per-frame value one effect receives can be read back; the first-draw
// test does this.
const char* kEffect = R"(
shared float3 CameraEye;
texture Tex;
float mAlpha;
vertex VS <<<
void main() { gl_Position = vec4(0.0); }
>>>
fragment PS <<<
void main() { FragColor = vec4(1.0); }
>>>
technique Lit { pass P0 { Vertex = VS; Fragment = PS; } }
)";

// Counts whole draws for the queue tests and records ranges for the sky box, whose faces are drawn
// as separate index ranges.
class UnitModel : public Gfx::IModel {
public:
    explicit UnitModel(int tag) : IModel(tag, Gfx::BoundingBox()) {}
    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr) override { ++draws; }
    void DrawRange(unsigned start, unsigned primitives, Platform::DevicePtr) override {
        ranges.push_back({start, primitives});
    }
    std::vector<std::pair<unsigned, unsigned>> ranges;
    void Unbind(Platform::DevicePtr) override {}
    int GetIndexCount() override { return 36; }
    int draws = 0;
};

class DrawScreenTest : public ::testing::Test {
protected:
    // Both effects come from the same file and differ only in tag. In CullingAndLayers that tag is
    // what sends an otherwise equal 0.99-alpha object to layer 2 instead of 3.
    void SetUp() override {
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Gfx::GfxEngine::Instance()->Initialize(
            nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        // One file per test: ctest runs the cases side by side.
        std::string path = ::testing::TempDir() + "drawscreen_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".fx";
        std::ofstream(path) << kEffect;
        effect = States()->LoadEffect(4, path);
        blended = States()->LoadEffect(12, path);
        model = std::make_shared<UnitModel>(20);
        Gfx::DrawScreen::Create();
        // The shipped settings file, which the instancing test expects to turn instancing on.
        Screen().Initialize("Config/Config.ini");
        // Eye at (0, 0, 10) looking at the origin.
        Screen().GetCameraMan()->LoadCamera(
            2, Vector3{0, 0, 10}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
            std::make_shared<Gfx::Frustum>(1.0471976f, 1.3333333f, 0.5f, 100.0f));
        Screen().GetCameraMan()->SetActiveCamera(2);
        // Setup may log, so clearing here makes the log counts in each test start at zero.
        ClearLog();
    }
    void TearDown() override {
        // The screen is torn down before the engine it queues into.
        Gfx::DrawScreen::Destroy();
        Gfx::GfxEngine::Destroy();
    }

    Gfx::StateMan* States() { return Gfx::GfxEngine::Instance()->GetStateMan(); }
    Gfx::RenderQueue& Queue() { return *Gfx::GfxEngine::Instance()->GetRenderQueue(); }
    Gfx::DrawScreen& Screen() { return *Gfx::DrawScreen::Instance(); }
    Gfx::Spatial& Scene() { return *Screen().GetSpatial(); }

    Gfx::GfxState State(float alpha, int flags = 0, bool blend = false) {
        Gfx::GfxState state;
        state.effect = blend ? blended : effect;
        state.model = model;
        state.technique = "Lit";
        state.alpha = alpha;
        state.flags = flags;
        return state;
    }

    // Creates a world object with identity rotation and unit scale at the given id and returns the
    // object the spatial database made.
    std::shared_ptr<Gfx::IDrawObj> World(int id, const Vector3& at, const Gfx::GfxState& state) {
        std::shared_ptr<Gfx::IDrawObj> out;
        return Gfx::Spatial::CreateObjectOriented(
            Screen(), out, id, at, Geometry::IdentityQuaternion, Vector3{1, 1, 1}, state);
    }

    // Ids of the objects queued to the layer.
    std::vector<int> LayerIds(uint32_t layer) {
        // Queued entries are collected in queue order, so repeated updates show up as repeated
        // ids.
        std::vector<int> ids;
        for (const auto& item : Queue().GetLayer(layer)) ids.push_back(item.object->GetId());
        return ids;
    }

    NullCore null;
    std::shared_ptr<Gfx::Effect> effect;
    std::shared_ptr<Gfx::Effect> blended;
    std::shared_ptr<UnitModel> model;
};

// [Optimization] instancing decides whether the queue batches; the shipped
// settings turn it on, and a file without the key leaves it on.
TEST_F(DrawScreenTest, TheSettingsTurnInstancingOnOrOff) {
    // Holds after setup read Config/Config.ini.
    EXPECT_TRUE(Queue().GetInstancing());
    const std::string path = ::testing::TempDir() + "drawscreen_instancing.ini";
    // Initialize re-reads the file each time. The last entry follows an off entry and still
    // expects on, so a missing key resets instancing to on rather than keeping the previous value.
    for (const auto& [text, on] :
         {std::pair<const char*, bool>{"[Optimization]\ninstancing = 0\n", false},
          {"[Optimization]\ninstancing = 1\n", true},
          {"[Optimization]\ninstancing = 0\n", false},
          {"[Optimization]\nlod_levels = 1\n", true}}) {
        std::ofstream(path, std::ios::trunc) << text;
        Screen().Initialize(path);
        EXPECT_EQ(Queue().GetInstancing(), on) << text;
    }
}

// A second creation with an existing id replaces the first object. Lookups of missing ids return
// false and log warnings.
TEST_F(DrawScreenTest, IdsReplaceAndMissingIdsWarn) {
    auto first = World(3, Vector3{}, State(1.0f));
    auto second = World(3, Vector3{}, State(1.0f));
    std::shared_ptr<Gfx::IDrawObj> found;
    ASSERT_TRUE(Scene().GetObject(3, found));
    EXPECT_EQ(found, second);

    // One failed DestroyObject logs two rows: the lookup's warning and its own.
    EXPECT_FALSE(Scene().DestroyObject(8));
    EXPECT_EQ(CountLog("Spatial::GetObject: Cannot find object with id: 8"), 1);
    EXPECT_EQ(CountLog("Spatial::DestroyObject: Could not find object with id: 8"), 1);
    EXPECT_FALSE(Scene().SetPosition(8, Vector3{}));
    EXPECT_FALSE(Scene().DestroyUIObject(8));
    EXPECT_EQ(CountLog("Spatial::DestroyUIObject: Could not find ui object with id: 8"), 1);
    EXPECT_TRUE(Scene().DestroyObject(3));
    EXPECT_FALSE(Scene().GetObject(3, found));
    // Attaching to a destroyed id fails too.
    EXPECT_FALSE(Screen().AttachCamera(3));
}

// Alpha 0.03 is culled and 0.04 is drawn. Full alpha goes to layer 1, the tag-12 effect to layer
// 2, other translucent objects to layer 3 and screen objects to layer 5. Position (0, 0, 30) lies
// behind the eye at z = 10.
TEST_F(DrawScreenTest, CullingAndLayers) {
    auto faint = World(1, Vector3{}, State(0.03f));
    auto barely = World(2, Vector3{}, State(0.04f));
    auto opaque = World(3, Vector3{}, State(1.0f));
    World(4, Vector3{}, State(0.99f, 0, true));
    World(5, Vector3{}, State(0.99f));
    auto behind = World(6, Vector3{0, 0, 30}, State(1.0f));
    std::shared_ptr<Gfx::IDrawObj> ui;
    Gfx::Spatial::CreateObject(Screen(), ui, 1, Vector3{}, Vector3{1, 1, 1}, State(1.0f));

    // Both updates queue without a Render in between, so every layer below lists its ids twice.
    Screen().Update(0);  // a frame of 0 ms still counts and stamps
    Screen().Update(0);
    EXPECT_EQ(Screen().GetFrameCount(), 2);
    // Two updates counted frames 0 and 1, and the object last stamped during the second one.
    EXPECT_EQ(opaque->GetLastDrawnFrame(), 1);
    EXPECT_EQ(faint->GetLastDrawnFrame(), 0);
    EXPECT_EQ(behind->GetLastDrawnFrame(), 0);
    EXPECT_EQ(LayerIds(1), (std::vector<int>{3, 3}));
    EXPECT_EQ(LayerIds(2), (std::vector<int>{4, 4}));
    EXPECT_EQ(LayerIds(3), (std::vector<int>{2, 5, 2, 5}));
    EXPECT_EQ(LayerIds(5), (std::vector<int>{1, 1}));

    // Render drains the layers. Each update queued five objects (3, 4, 2, 5 and the screen object
    // 1), so two updates give 10 whole-model draws.
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->Render());
    EXPECT_TRUE(Queue().GetLayer(1).empty());
    EXPECT_EQ(model->draws, 2 * 5);
}

TEST_F(DrawScreenTest, ObjectsBetweenEyeAndFollowedObjectFade) {
    World(1, Vector3{0, 0, 0}, State(1.0f));              // the player
    auto wall = World(2, Vector3{3, 0, 0}, State(1.0f));  // between eye and player
    World(3, Vector3{-3, 0, 0}, State(1.0f));             // beyond the player
    World(4, Vector3{3, 0, 1}, State(1.0f, Gfx::STATE_NOT_FADED));
    // Following object 1 puts the eye at +x, which makes the object at x = 3 stand between eye and
    // player.
    ASSERT_TRUE(Screen().AttachCamera(1));
    Screen().Update(16);  // yaw 0: the eye stands at +x, distance 10
    // The wall is moved to layer 4 with a pushed state of alpha 0.25. Object 4 is equally close
    // but carries STATE_NOT_FADED and stays in layer 1.
    EXPECT_EQ(LayerIds(4), std::vector<int>{2});
    EXPECT_EQ(LayerIds(1), (std::vector<int>{1, 3, 4}));
    EXPECT_FLOAT_EQ(wall->TopState().alpha, 0.25f);
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->Render());
    // The fade state pushed during Update is popped once the frame is rendered, leaving only the
    // base state.
    EXPECT_EQ(wall->StateCount(), 1u);

    // With the camera freed there is no followed object, so nothing is faded.
    Screen().GetActiveCamera()->SetMode(Gfx::Camera::MODE_FREE, nullptr);
    Screen().Update(16);
    EXPECT_TRUE(Queue().GetLayer(4).empty());
}

// The first draw of the frame writes the active camera's eye into the shared CameraEye. Reading it
// back must match that eye.
TEST_F(DrawScreenTest, FirstDrawOfAFrameTakesTheActiveCamera) {
    World(1, Vector3{}, State(1.0f));
    Screen().Update(0);
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->Render());
    auto& fx = *effect->GetEffect();
    Vector3 eye;
    ASSERT_FALSE(Platform::Failed(
        fx.GetValue(fx.GetParameterByName(Platform::EffectHandle(), "CameraEye"), &eye, 12)));
    EXPECT_FLOAT_EQ(eye.x, Screen().GetActiveCamera()->GetEye().x);
    EXPECT_FLOAT_EQ(eye.z, Screen().GetActiveCamera()->GetEye().z);
    // Rules out a zero vector left by no write at all.
    EXPECT_GT(Geometry::Length(eye), 1.0f);
}

TEST_F(DrawScreenTest, SkyBoxTravelsWithTheEye) {
    std::vector<int> tags;
    for (int tag = 40; tag < 46; ++tag) {
        // Six textures, one per face, under consecutive tags.
        States()->LoadTexture(tag, "Config/Graphics/Textures/crate.png");
        tags.push_back(tag);
    }
    std::shared_ptr<Gfx::IDrawObj> sky;
    Gfx::Spatial::CreateSkyBox(Screen(), sky, State(1.0f), tags);
    Screen().Update(0);
    // The sky box is queued alone in layer 0 under id 0.
    EXPECT_EQ(LayerIds(0), std::vector<int>{0});
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->Render());
    // Render moves the box to the eye, so it never falls behind the camera.
    EXPECT_FLOAT_EQ(sky->GetPosition().x, Screen().GetActiveCamera()->GetEye().x);
    // One range of 2 triangles per face, each starting 6 indices after the previous one, in
    // texture order.
    const std::vector<std::pair<unsigned, unsigned>> faces{{0, 2},  {6, 2},  {12, 2},
                                                           {18, 2}, {24, 2}, {30, 2}};
    EXPECT_EQ(model->ranges, faces);
}

// The look-at point maps to (0.5, 0.5) in the 0-to-1 screen range. Point z = 20 lies behind the
// eye at z = 10 and is reported as not visible.
TEST_F(DrawScreenTest, ProjectsTheLookedAtPointToTheCentre) {
    Geometry::Vector2 out;
    bool visible = false;
    Screen().ProjectToScreen(Vector3{}, out, &visible);
    EXPECT_TRUE(visible);
    EXPECT_NEAR(out.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.y, 0.5f, 1e-5f);
    Screen().ProjectToScreen(Vector3{0, 0, 20}, out, &visible);
    EXPECT_FALSE(visible);
}

// In a 1280 x 640 window the view widens, it is not stretched: the active
// camera, a camera loaded later and the fade frustum all take the window's
// aspect, so a point seen just past the side of a 4:3 view comes into the
// picture, and the vertical field of view stays.
TEST_F(DrawScreenTest, CamerasAndTheFadeFrustumTakeTheWindowsShape) {
    // The eye stands 10 units off on +x; at that depth a 4:3 view is 7.7
    // units wide to each side, a 2:1 view 11.5.
    const Vector3 pastTheSide{0.0f, 0.0f, 9.5f};
    Geometry::Vector2 at;
    Screen().Update(0);
    Screen().ProjectToScreen(pastTheSide, at);
    EXPECT_GT(std::fabs(at.x - 0.5f), 0.5f) << "outside a 4:3 view";
    // m[1][1] is the cotangent of half the vertical field of view. It must not change when only
    // the window's shape does.
    const float verticalScale = Screen().GetActiveCamera()->GetFrustum()->GetProjection().m[1][1];

    // Resizing alone changes nothing. The next Update is what hands the new aspect to the cameras
    // and the fade frustum.
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->GetCore()->ToWindowed(1280, 640, 0, false));
    Screen().Update(0);
    const auto camera = Screen().GetActiveCamera();
    EXPECT_FLOAT_EQ(camera->GetFrustum()->GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(camera->GetFrustum()->GetProjection().m[1][1], verticalScale);
    // The horizontal scale is the vertical scale divided by the aspect: at 2:1 it is half.
    EXPECT_FLOAT_EQ(camera->GetFrustum()->GetProjection().m[0][0], verticalScale / 2.0f);
    EXPECT_FLOAT_EQ(Scene().GetFadeFrustum()->GetAspect(), 2.0f);
    Screen().ProjectToScreen(pastTheSide, at);
    // Half the height at depth 10 is 10 × tan 30° = 5.7735, so at 2:1 half the width is 11.547.
    // The point's offset 9.5 lands 0.5 × 9.5 / 11.547 ≈ 0.411 from the centre.
    EXPECT_NEAR(std::fabs(at.x - 0.5f), 0.5f * 9.5f / 11.547f, 1e-3f) << "inside the wide view";
    EXPECT_EQ(camera->GetFrustum()->TestSphere(pastTheSide, 0.1f), Gfx::Frustum::INSIDE);

    // This camera is created with a 4:3 frustum after the resize and still ends up at 2:1.
    Screen().GetCameraMan()->LoadCamera(
        0, Vector3{0, 5, 10}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
        std::make_shared<Gfx::Frustum>(1.0471976f, 1.3333333f, 0.5f, 100.0f));
    EXPECT_FLOAT_EQ(Screen().GetCameraMan()->GetCamera(0)->GetFrustum()->GetAspect(), 2.0f);
}

TEST_F(DrawScreenTest, LostDeviceHoldsTheScene) {
    // The null adapter reports DeviceLost for the next two cooperative level checks, so Render
    // marks the device lost.
    null.adapter->cooperativeLevels = {Platform::Result::DeviceLost, Platform::Result::DeviceLost};
    Gfx::GfxEngine::Instance()->Render();
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->GetCore()->IsDeviceLost());
    World(1, Vector3{}, State(1.0f));
    // While the device is lost, Update neither counts a frame, advances time nor queues anything.
    Screen().Update(16);
    EXPECT_EQ(Screen().GetFrameCount(), 0);
    EXPECT_FLOAT_EQ(Screen().GetTime(), 0.0f);
    EXPECT_TRUE(Queue().GetLayer(1).empty());
}

}  // namespace
