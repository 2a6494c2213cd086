// Draw objects on the null backend: the state stack, scaling of the box, and
// the instanced batch's gathering, flushing and primitive counts.
#include <gtest/gtest.h>

#include <fstream>

#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// Instanced has two passes, so each flush through it draws the instance model once per pass and
// records two ranges. Other has one pass. The two techniques differ, so switching between them
// ends a batch.
const char* kInstancingEffect = R"(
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
technique Instanced { pass P0 { Vertex = VS; Fragment = PS; } pass P1 { Vertex = VS; Fragment = PS; } }
technique Other { pass P0 { Vertex = VS; Fragment = PS; } }
)";

// A model of one cube (36 indices) that notes its range draws.
class CubeModel : public Gfx::IModel {
public:
    // The default box is the one the scaling test relies on. Scaling it by 2 on x gives -1 to 1,
    // so it spans -0.5 to 0.5 on that axis.
    CubeModel(int tag, Gfx::BoundingBox box = {}) : IModel(tag, box) {}
    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr) override {}
    // Records each (start, primitives) pair so the tests can compare exactly what the batch asked
    // the model to draw, pass by pass.
    void DrawRange(unsigned start, unsigned primitives, Platform::DevicePtr) override {
        ranges.push_back({start, primitives});
    }
    void Unbind(Platform::DevicePtr) override {}
    // 36 indices are 12 triangles per cube, so every primitive count below is 12 times the
    // instances flushed: 3 instances give 36, 1 gives 12.
    int GetIndexCount() override { return 36; }
    std::vector<std::pair<unsigned, unsigned>> ranges;
};

class PlainObject : public Gfx::IDrawObj {
public:
    // Tag 5, the origin and the identity rotation are fixed; only the state and the scale vary
    // between tests.
    PlainObject(const Gfx::GfxState& state, Vector3 scale = {1, 1, 1})
        : IDrawObj(5, Vector3{}, Geometry::IdentityQuaternion, scale, state) {}
    void Draw(Platform::DevicePtr) override {}
};

// Pushing merges onto the top state rather than replacing it. Fields left empty in the pushed
// state are inherited, flags are combined, and alpha is taken from the pushed state.
TEST(DrawObjStates, PushInheritsAndPopRestores) {
    Gfx::GfxState base;
    base.texture = std::make_shared<Gfx::Texture>(1, nullptr);
    base.technique = "Lit";
    base.flags = Gfx::STATE_INSTANCED;
    PlainObject object(base);

    Gfx::GfxState fade;
    fade.alpha = 0.25f;
    fade.flags = Gfx::STATE_NOT_FADED;
    object.PushState(fade);
    EXPECT_EQ(object.TopState().texture, base.texture);
    EXPECT_EQ(object.TopState().technique, "Lit");
    // 3 is the base's STATE_INSTANCED together with the pushed STATE_NOT_FADED, so pushed flags
    // add to the inherited ones instead of overwriting them.
    EXPECT_EQ(object.TopState().flags, 3);
    EXPECT_FLOAT_EQ(object.TopState().alpha, 0.25f);

    object.PopState();
    // The base never set alpha, so 1.0 here is the default alpha of a fresh GfxState that the pop
    // brought back.
    EXPECT_FLOAT_EQ(object.TopState().alpha, 1.0f);
    object.PopState();  // the last state stays
    EXPECT_EQ(object.StateCount(), 1u);
}

// Traced: the box spans -0.5 to 0.5, and x scale 2 gives -1 to 1. Each SetScale multiplies the
// current box, so two calls of 2 give y = -0.5 × 4 = -2 and x = -1 × 4 = -4.
TEST(DrawObjStates, ModelBoxScalesWithTheObject) {
    Gfx::GfxState state;
    state.model = std::make_shared<CubeModel>(3);
    PlainObject object(state, Vector3{2, 1, 1});
    EXPECT_FLOAT_EQ(object.GetBoundingBox().min.x, -1.0f);
    EXPECT_FLOAT_EQ(object.GetBoundingBox().max.x, 1.0f);

    object.SetScale(Vector3{2, 2, 2});
    object.SetScale(Vector3{2, 2, 2});  // the factor applies to the current box
    EXPECT_FLOAT_EQ(object.GetBoundingBox().min.y, -2.0f);
    EXPECT_FLOAT_EQ(object.GetBoundingBox().min.x, -4.0f);

    object.SetPosition(Vector3{1, 2, 3});
    // The translation sits in the last column, so row 1, column 3 holds the y of the position.
    EXPECT_FLOAT_EQ(object.GetWorldMatrix().m[1][3], 2.0f);
}

class InstancedBatchTest : public ::testing::Test {
protected:
    // Every test gets a fresh engine on the null backend, the effect under tag 4, and the cube
    // registered under the batch's instance tag. The batch looks the cube up there.
    void SetUp() override {
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Engine()->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
        // One file per test: ctest runs the cases side by side.
        std::string path = ::testing::TempDir() + "instancing_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".fx";
        std::ofstream(path) << kInstancingEffect;
        effect = States()->LoadEffect(4, path);
        ASSERT_TRUE(effect);
        instanceModel = std::make_shared<CubeModel>(Gfx::DrawObjInstanced::kInstanceModelTag);
        States()->AddModel(Gfx::DrawObjInstanced::kInstanceModelTag, instanceModel);
    }
    void TearDown() override { Gfx::GfxEngine::Destroy(); }

    Gfx::GfxEngine* Engine() { return Gfx::GfxEngine::Instance(); }
    Gfx::StateMan* States() { return Engine()->GetStateMan(); }

    // Builds an instanced state. Only technique and texture vary, which are the two fields the
    // batch tests compare when deciding whether a state joins.
    Gfx::GfxState State(const std::string& technique, std::shared_ptr<Gfx::Texture> texture) {
        Gfx::GfxState state;
        state.effect = effect;
        state.technique = technique;
        state.texture = std::move(texture);
        // Tag 30 is deliberately not the instance tag. The first test checks that SetState swaps
        // this model for the registered instance model.
        state.model = std::make_shared<CubeModel>(30);  // replaced by the instance model
        state.flags = Gfx::STATE_INSTANCED;
        return state;
    }

    // Returns the batch's answer: true only when this addition filled the batch and it was
    // flushed.
    bool Add(Gfx::DrawObjInstanced& batch) {
        return batch.AddInstance(Vector3{1, 2, 3}, Vector3{1, 1, 1}, Geometry::IdentityQuaternion,
                                 nullptr, 1.0f);
    }

    NullCore null;
    std::shared_ptr<Gfx::Effect> effect;
    std::shared_ptr<CubeModel> instanceModel;
};

TEST_F(InstancedBatchTest, FullBatchDrawsAtOnceWithTheInstanceModel) {
    Gfx::DrawObjInstanced batch(Engine()->GetCore()->GetDevice(), Gfx::GfxState{});
    // An empty batch has nothing to flush, so taking the first state returns false.
    EXPECT_FALSE(batch.SetState(State("Instanced", nullptr)));
    EXPECT_EQ(batch.TopState().model, instanceModel);
    // Additions up to one short of the limit only gather; the limit-th addition flushes.
    for (uint32_t i = 1; i < Gfx::DrawObjInstanced::kInstanceLimit; ++i) {
        ASSERT_FALSE(Add(batch)) << i;
    }
    EXPECT_TRUE(Add(batch));
    EXPECT_EQ(batch.GetPendingCount(), 0u);
    // 540 is 12 triangles per instance times the instances of a full batch. After the flush
    // nothing is pending.
    EXPECT_EQ(batch.GetLastPrimitiveCount(), 540u);
    // One range per pass of the technique.
    const std::vector<std::pair<unsigned, unsigned>> expected{{0, 540}, {0, 540}};
    EXPECT_EQ(instanceModel->ranges, expected);
}

TEST_F(InstancedBatchTest, DifferingStateFlushesThePendingBatch) {
    Gfx::DrawObjInstanced batch(Engine()->GetCore()->GetDevice(), Gfx::GfxState{});
    auto textureA = std::make_shared<Gfx::Texture>(1, nullptr);
    auto textureB = std::make_shared<Gfx::Texture>(1, nullptr);
    // The return value is ignored here because nothing is pending yet.
    batch.SetState(State("Instanced", textureA));
    Add(batch);
    Add(batch);
    // An equal technique and texture keep gathering, so the count keeps growing across the call.
    EXPECT_FALSE(batch.SetState(State("Instanced", textureA)));  // joins
    Add(batch);
    EXPECT_EQ(batch.GetPendingCount(), 3u);

    // A different texture flushes the three pending instances first, giving 3 × 12 = 36
    // primitives.
    EXPECT_TRUE(batch.SetState(State("Instanced", textureB)));
    EXPECT_EQ(batch.GetLastPrimitiveCount(), 36u);
    EXPECT_EQ(batch.GetPendingCount(), 0u);
    Add(batch);
    // A different technique also flushes: one pending instance gives 12.
    EXPECT_TRUE(batch.SetState(State("Other", textureB)));
    EXPECT_EQ(batch.GetLastPrimitiveCount(), 12u);

    batch.Draw(Engine()->GetCore()->GetDevice());  // nothing pending: nothing drawn
    // Each of the two flushes drew through the two-pass technique, 2 × 2 = 4 ranges. The Draw call
    // on an empty batch added none.
    EXPECT_EQ(instanceModel->ranges.size(), 4u);
}

}  // namespace
