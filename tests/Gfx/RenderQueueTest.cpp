// The render queue on the null backend: layer order, sorting, draw-call
// counters with instanced batches (and with instancing off), particle systems
// of one look sharing draw calls, the faded state's pop and the logged maxima.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Gfx/gfx_cameraman.h"
#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_drawobjpsys.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// The per-instance arrays hold 45 entries, the same count the instanced tests expect per batch.
// The particle test uses technique "P", which has no technique of that exact name here; only Lit
// and the two P_Blend variants are declared.
const char* kEffect = R"(
float4 PositionArray[45];
float4 ScaleArray[45];
float4 OrientationArray[45];
float4 ColorArray[45];
texture Tex;
float mAlpha;
vertex VS <<<
void main() { gl_Position = vec4(0.0); }
>>>
fragment PS <<<
void main() { FragColor = vec4(1.0); }
>>>
technique Lit { pass P0 { Vertex = VS; Fragment = PS; } }
technique P_BlendAdd { pass P0 { Vertex = VS; Fragment = PS; } }
technique P_BlendModulate { pass P0 { Vertex = VS; Fragment = PS; } }
)";

// Every instance of this model is 36 indices, so 12 triangles. DrawRange records only the
// primitive count, which lets the tests check batch sizes: a full batch of 45 items shows up as 45
// * 12 = 540.
class TinyModel : public Gfx::IModel {
public:
    explicit TinyModel(int tag) : IModel(tag, Gfx::BoundingBox()) {}
    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr) override {}
    void DrawRange(unsigned, unsigned primitives, Platform::DevicePtr) override {
        ranges.push_back(primitives);
    }
    void Unbind(Platform::DevicePtr) override {}
    int GetIndexCount() override { return 36; }
    std::vector<unsigned> ranges;
};

// Notes its name in the shared draw log when drawn.
class NamedObject : public Gfx::IDrawObj {
public:
    // The draw log is held by reference, so it must outlive the object. The fixture's drawn member
    // does this for every object made through Object().
    NamedObject(std::string name, const Vector3& at, const Gfx::GfxState& state,
                std::vector<std::string>& drawn)
        : IDrawObj(1, at, Geometry::IdentityQuaternion, Vector3{1, 1, 1}, state),
          name(std::move(name)),
          drawn(drawn) {}
    // Only objects drawn one by one reach this call. Instanced items go through the instance model
    // instead, so they never appear in the log.
    void Draw(Platform::DevicePtr) override { drawn.push_back(name); }

private:
    std::string name;
    std::vector<std::string>& drawn;
};

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state manager only exists after Initialize, so the effect load and model
        // registration below must follow these two calls.
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Engine()->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        // One file per test: ctest runs the cases side by side.
        std::string path = ::testing::TempDir() + "renderqueue_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".fx";
        // The temporary stream is flushed and closed at the end of this statement, before
        // LoadEffect reads the file.
        std::ofstream(path) << kEffect;
        effect = Engine()->GetStateMan()->LoadEffect(4, path);
        // Instanced batches draw through whatever model is registered under kInstanceModelTag.
        // Registering this TinyModel lets the tests read the batch ranges from instanceModel.
        instanceModel = std::make_shared<TinyModel>(Gfx::DrawObjInstanced::kInstanceModelTag);
        Engine()->GetStateMan()->AddModel(Gfx::DrawObjInstanced::kInstanceModelTag, instanceModel);
        // Eye at (0, 0, 10) looking down -z.
        cameras.LoadCamera(2, Vector3{0, 0, 10}, Vector3{}, Vector3{0, 1, 0}, -2.5f, 2.5f, 5, 15,
                           std::make_shared<Gfx::Frustum>(1.0471976f, 1.3333333f, 0.5f, 100.0f));
        // The tag must match the one given to LoadCamera above; otherwise there is no active
        // camera for the queue's sorting.
        cameras.SetActiveCamera(2);
        queue = std::make_unique<Gfx::RenderQueue>();
        // The queue asks for the camera through this lambda. The lambda captures the fixture, so
        // the queue must not outlive it.
        queue->SetCameraSource([this] { return cameras.GetActiveCamera(); });
        // Clearing the log after setup keeps setup messages out of the CountLog checks in the
        // tests.
        ClearLog();
    }
    void TearDown() override {
        // The queue logs its draw-call maxima when it is destroyed, so it is reset while the
        // engine still exists.
        queue.reset();
        Gfx::GfxEngine::Destroy();
    }

    Gfx::GfxEngine* Engine() { return Gfx::GfxEngine::Instance(); }
    Gfx::DevicePtr Device() { return Engine()->GetCore()->GetDevice(); }

    // By default the state is not instanced and uses model tag 30. The opaque layer sorts by model
    // tag, which is why tests pass other tags.
    Gfx::GfxState State(int flags = 0, int modelTag = 30) {
        Gfx::GfxState state;
        state.effect = effect;
        state.technique = "Lit";
        state.model = std::make_shared<TinyModel>(modelTag);
        state.flags = flags;
        return state;
    }

    std::shared_ptr<NamedObject> Object(const std::string& name, const Vector3& at,
                                        const Gfx::GfxState& state) {
        return std::make_shared<NamedObject>(name, at, state, drawn);
    }

    NullCore null;
    std::shared_ptr<Gfx::Effect> effect;
    std::shared_ptr<TinyModel> instanceModel;
    Gfx::CameraMan cameras;
    std::unique_ptr<Gfx::RenderQueue> queue;
    std::vector<std::string> drawn;
};

// Each of the nine layers counts one draw call even when empty, so an empty frame gives 9 both
// with and without instancing.
TEST_F(RenderQueueTest, EmptyFrameCountsOneCallPerLayer) {
    queue->Render(Device());
    EXPECT_EQ(queue->GetDrawCalls(), 9);
    EXPECT_EQ(queue->GetDrawCallsWithoutInstancing(), 9);
}

// 100 instanced items split into batches of 45, 45 and 10. The last batch is counted with the
// layer end, so 9 + 2 = 11 calls, while 9 + 100 = 109 without instancing. The layer is emptied
// after rendering.
TEST_F(RenderQueueTest, HundredInstancedItemsDrawAsThreeBatches) {
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(queue->Add(1, Object("i", Vector3{}, State(Gfx::STATE_INSTANCED))));
    }
    queue->Render(Device());
    EXPECT_EQ(queue->GetDrawCalls(), 11);
    EXPECT_EQ(queue->GetDrawCallsWithoutInstancing(), 109);
    const std::vector<unsigned> batches{45 * 12, 45 * 12, 10 * 12};
    EXPECT_EQ(instanceModel->ranges, batches);
    EXPECT_TRUE(queue->GetLayer(1).empty());
}

// With instancing off, each instanced item is still drawn through the instance model, as one range
// of 12 primitives. That gives 100 ranges, plus the plain object, plus 9 layer calls: 110 on both
// counters.
TEST_F(RenderQueueTest, WithInstancingOffEveryInstancedItemIsDrawnAlone) {
    queue->SetInstancing(false);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(queue->Add(1, Object("i", Vector3{}, State(Gfx::STATE_INSTANCED))));
    }
    queue->Add(1, Object("plain", Vector3{}, State()));
    queue->Render(Device());
    EXPECT_EQ(queue->GetDrawCalls(), 110);
    EXPECT_EQ(queue->GetDrawCallsWithoutInstancing(), 110);
    EXPECT_EQ(instanceModel->ranges, std::vector<unsigned>(100, 12));
    EXPECT_EQ(drawn, std::vector<std::string>{"plain"});
}

// Particle systems drawn from the particle buffer: with instancing on,
// additive systems of one look are drawn together wherever they stand, but
// never across a blending system, which only joins the blending systems of
// its look just before it; another object keeps its place among them.
TEST_F(RenderQueueTest, ParticleSystemsOfOneLookShareDrawCalls) {
    Gfx::StateMan& states = *Engine()->GetStateMan();
    // The particle model is built and registered under tag 31, then fetched back into the shared
    // look. The assertion stops the test if that registration failed.
    Gfx::ModelBuilder(*Engine()->GetCore(), states).LoadModelIV(100, 31);
    Gfx::GfxState look;
    look.effect = effect;
    look.technique = "P";
    states.RequestModel(31, look.model);
    ASSERT_NE(look.model, nullptr);
    auto textureA = std::make_shared<Gfx::Texture>(1, nullptr);
    auto textureB = std::make_shared<Gfx::Texture>(2, nullptr);
    // An entry with zero particles stands for an ordinary object, not a particle system.
    struct Queued {
        const char* name;
        std::shared_ptr<Gfx::Texture> texture;
        Gfx::ParticleBlend blend;
        size_t particles;
    };
    const Queued order[] = {
        {"A1", textureA, Gfx::ParticleBlend::Add, 1},
        {"B", textureB, Gfx::ParticleBlend::Add, 2},
        {"A2", textureA, Gfx::ParticleBlend::Add, 3},
        {"M1", textureB, Gfx::ParticleBlend::Modulate, 4},
        {"M2", textureB, Gfx::ParticleBlend::Modulate, 5},
        {"A3", textureA, Gfx::ParticleBlend::Add, 6},
        {"object", nullptr, Gfx::ParticleBlend::Add, 0},
        {"A4", textureA, Gfx::ParticleBlend::Add, 7},
    };
    std::vector<std::shared_ptr<Gfx::IDrawObj>> objects;
    for (const Queued& q : order) {
        if (q.particles == 0) {
            objects.push_back(Object(q.name, Vector3{}, State()));
            continue;
        }
        Gfx::GfxState state = look;
        state.texture = q.texture;
        auto system = std::make_shared<Gfx::DrawObjPSys>(state, true);
        auto particles = std::make_shared<Gfx::ParticleList>();
        for (size_t i = 0; i < q.particles; ++i) {
            particles->push_back(std::make_shared<Gfx::Particle>());
        }
        system->SetParticles(particles);
        system->SetFullDetail(true);
        system->SetBlendMode(q.blend);
        objects.push_back(system);
    }
    // Primitives of each particle draw, in order (two a quad).
    const auto frame = [&](bool instancing) {
        queue->SetInstancing(instancing);
        for (const auto& object : objects) queue->Add(6, object);
        null.adapter->calls.clear();
        drawn.clear();
        queue->Render(Device());
        std::vector<int> primitives;
        for (const std::string& call : null.adapter->calls) {
            int type, base, vertices, start, count;
            if (std::sscanf(call.c_str(), "DrawIndexedPrimitive %d %d %d %d %d", &type, &base,
                            &vertices, &start, &count) == 5) {
                primitives.push_back(count);
            }
        }
        return primitives;
    };
    // With instancing on, A1 and A2 join across B into 2 * (1 + 3) = 8, B draws alone as 4, and M1
    // + M2 give 18. A3 and A4 stay apart, giving five particle draws plus the object's own call on
    // top of the 9 layer calls.
    EXPECT_EQ(frame(true), (std::vector<int>{2 * (1 + 3), 2 * 2, 2 * (4 + 5), 2 * 6, 2 * 7}));
    EXPECT_EQ(drawn, std::vector<std::string>{"object"});
    EXPECT_EQ(queue->GetDrawCalls(), 9 + 5 + 1);
    // Counting each system on its own gives 7 systems plus the object, 8 calls beyond the layers.
    EXPECT_EQ(queue->GetDrawCallsWithoutInstancing(), 9 + 8);
    // With instancing off, every system draws alone, two primitives per particle, in queue order.
    EXPECT_EQ(frame(false), (std::vector<int>{2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(queue->GetDrawCalls(), 9 + 8);
}

// Layers are drawn in ascending index. Layer 1 sorts by model tag from high to low, layer 3 from
// far to near, and layer 5 by z from high to low. After the frame, alpha blending is left enabled
// and stencil disabled.
TEST_F(RenderQueueTest, LayersAreDrawnInOrderAndSorted) {
    queue->Add(5, Object("ui low", Vector3{0, 0, 0.1f}, State()));
    queue->Add(5, Object("ui high", Vector3{0, 0, 0.9f}, State()));
    queue->Add(3, Object("near", Vector3{0, 0, 5}, State()));   // 5 in front of the eye
    queue->Add(3, Object("far", Vector3{0, 0, -10}, State()));  // 20 in front
    queue->Add(1, Object("opaque low", Vector3{}, State(0, 3)));
    queue->Add(1, Object("opaque high", Vector3{}, State(0, 9)));
    queue->Add(0, Object("sky", Vector3{}, State()));
    queue->Render(Device());
    const std::vector<std::string> expected{"sky",  "opaque high", "opaque low", "far",
                                            "near", "ui high",     "ui low"};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(Device()->GetRenderState(Platform::RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(Device()->GetRenderState(Platform::RenderState::StencilEnable), 0u);
}

TEST_F(RenderQueueTest, InstancedItemWaitsForItsBatchToFlush) {
    queue->Add(2, Object("before", Vector3{}, State()));
    queue->Add(2, Object("instanced", Vector3{}, State(Gfx::STATE_INSTANCED)));
    queue->Add(2, Object("after", Vector3{}, State()));
    queue->Render(Device());
    const std::vector<std::string> expected{"before", "after"};
    EXPECT_EQ(drawn, expected);
    // The instanced item is not drawn at its place between the others; its single batch is flushed
    // when the layer ends.
    EXPECT_EQ(instanceModel->ranges.size(), 1u);  // at the end of the layer
    EXPECT_EQ(queue->GetDrawCalls(), 9 + 2);      // the batch rides on the layer end
}

// The pushed fade state is on top of the object's own state during drawing. Rendering pops it
// again, leaving one state with the default alpha of 1.
TEST_F(RenderQueueTest, FadedObjectLosesItsFadeStateAfterDrawing) {
    auto object = Object("wall", Vector3{}, State());
    Gfx::GfxState fade;
    fade.alpha = 0.25f;
    object->PushState(fade);
    queue->Add(4, object);
    queue->Render(Device());
    EXPECT_EQ(object->StateCount(), 1u);
    EXPECT_FLOAT_EQ(object->TopState().alpha, 1.0f);
}

TEST_F(RenderQueueTest, IncompleteStatesAreRefused) {
    Gfx::GfxState noModel = State();
    noModel.model.reset();
    EXPECT_FALSE(queue->Add(1, Object("x", Vector3{}, noModel)));
    // The queue has nine layers, 0 to 8, so layer 9 is refused just like a state without a model.
    // Each refusal writes one RenderQueue::Add log line.
    EXPECT_FALSE(queue->Add(9, Object("y", Vector3{}, State())));
    EXPECT_EQ(CountLog("RenderQueue::Add"), 2);
    queue->Render(Device());
    EXPECT_TRUE(drawn.empty());
}

// Maxima are folded in from the previous frame at the start of each render. The third frame's 11
// calls are never folded in, because the queue is destroyed before another render, so both logged
// maxima stay 10.
TEST_F(RenderQueueTest, MaximaLagOneFrameAndAreLoggedAtShutdown) {
    queue->Add(1, Object("a", Vector3{}, State()));
    queue->Render(Device());  // 10 calls
    queue->Render(Device());  // folds in 10, counts 9
    queue->Add(1, Object("a", Vector3{}, State()));
    queue->Add(1, Object("b", Vector3{}, State()));
    queue->Render(Device());  // 11, never folded in
    queue.reset();
    EXPECT_EQ(CountLog("Max draw calls was: 10"), 1) << DumpLog();
    EXPECT_EQ(CountLog("Max draw calls without instancing was: 10"), 1);
}

}  // namespace
