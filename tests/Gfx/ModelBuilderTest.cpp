// The model builders behind the asset file's MSH, PBUFF, BOX and INST
// entries, on the null backend with our own .x files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// The core, the StateMan built on it and the ModelBuilder built on both are made in that order;
// members are destroyed in reverse, so the builder goes first.
class ModelBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        states = std::make_unique<Gfx::StateMan>(*core);
        builder = std::make_unique<Gfx::ModelBuilder>(*core, *states);
        ClearLog();
    }

    // Returns the index buffer of the model under tag, or null when the tag is unknown or the
    // model is not an indexed one.
    std::shared_ptr<Gfx::IndexBuffer> Buffers(int tag) {
        std::shared_ptr<Gfx::IModel> model;
        if (!states->RequestModel(tag, model)) return nullptr;
        auto* indexed = dynamic_cast<Gfx::ModelIVBuffer*>(model.get());
        return indexed ? indexed->GetIndexBuffer() : nullptr;
    }

    // A lookup of a missing tag writes a row, so the log is cleared here to keep that row out of
    // later counts.
    bool Registered(int tag) {
        std::shared_ptr<Gfx::IModel> model;
        bool found = states->RequestModel(tag, model);
        ClearLog();
        return found;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::unique_ptr<Gfx::StateMan> states;
    std::unique_ptr<Gfx::ModelBuilder> builder;
};

// Checks a box centred on the origin with half extents max and a radius within 1e-4.
void ExpectBox(const Gfx::BoundingBox& box, Geometry::Vector3 max, float radius) {
    EXPECT_FLOAT_EQ(box.min.x, -max.x);
    EXPECT_FLOAT_EQ(box.min.y, -max.y);
    EXPECT_FLOAT_EQ(box.min.z, -max.z);
    EXPECT_FLOAT_EQ(box.max.x, max.x);
    EXPECT_FLOAT_EQ(box.max.y, max.y);
    EXPECT_FLOAT_EQ(box.max.z, max.z);
    EXPECT_NEAR(box.radius, radius, 1e-4f);
}

TEST(ModelBoxes, DefaultBoxScalesPerAxis) {
    // Size {1, 2, 3} halves to {0.5, 1, 1.5}, while the radius is the length of the full size,
    // sqrt(1 + 4 + 9); likewise sqrt(300) for size 10 on each axis.
    ExpectBox(Gfx::ScaledDefaultBox({1, 2, 3}), {0.5f, 1, 1.5f}, std::sqrt(14.0f));
    ExpectBox(Gfx::ScaledDefaultBox({10, 10, 10}), {5, 5, 5}, std::sqrt(300.0f));
}

TEST_F(ModelBuilders, MeshModelIsBoxedAtHalfItsSize) {
    builder->LoadModelMesh("Config/Graphics/Models/box.x", 4);
    std::shared_ptr<Gfx::IModel> model;
    ASSERT_TRUE(states->RequestModel(4, model)) << DumpLog();
    ASSERT_TRUE(dynamic_cast<Gfx::ModelMesh*>(model.get()));
    EXPECT_EQ(model->GetTag(), 4);
    // The half extent is 0.25, and the radius sqrt(0.75) is the length of (0.5, 0.5, 0.5).
    ExpectBox(model->GetBox(), {0.25f, 0.25f, 0.25f}, std::sqrt(0.75f));

    // A missing file writes one row and registers nothing.
    builder->LoadModelMesh("Config/Graphics/Models/nothere.x", 5);
    EXPECT_EQ(CountLog("D3D9Core::CreateMesh: Mesh could not be created??"), 1);
    EXPECT_FALSE(Registered(5));
}

TEST_F(ModelBuilders, ParticleBufferIsEmptyWithRoomForItsQuads) {
    // 25 quads give 150 indices at 6 per quad and room for 100 vertices at 4 per quad, with every
    // buffer left empty.
    builder->LoadModelIV(25, 6);
    auto indices = Buffers(6);
    ASSERT_TRUE(indices);
    EXPECT_EQ(indices->indexCount, 150u);
    EXPECT_TRUE(indices->dynamic);
    EXPECT_EQ(indices->usedIndices, 0);
    EXPECT_EQ(indices->vertexBuffer->capacity, 100u);
    EXPECT_EQ(indices->vertexBuffer->stride, 64u);
    EXPECT_EQ(indices->vertexBuffer->vertexCount, 0u);
    std::shared_ptr<Gfx::IModel> model;
    states->RequestModel(6, model);
    // A particle buffer gets a unit box but a zero radius.
    ExpectBox(model->GetBox(), {0.5f, 0.5f, 0.5f}, 0.0f);
    EXPECT_EQ(model->GetIndexCount(), 0);
}

TEST_F(ModelBuilders, BoxRepeatsItsTextureOnEveryFace) {
    // The repeat value also serves as the tag, so the loop registers models 1 and 4.
    for (float repeat : {1.0f, 4.0f}) {
        const int tag = static_cast<int>(repeat);
        builder->LoadBoxModel(repeat, tag);
        auto indices = Buffers(tag);
        ASSERT_TRUE(indices);
        const auto& vertices = *indices->vertexBuffer;
        EXPECT_EQ(vertices.vertexCount, 24u);
        EXPECT_EQ(vertices.primitiveCount, 12);
        EXPECT_EQ(indices->usedIndices, 36);
        // As the checks read them, each vertex is 8 floats, with float 3 the first normal
        // component and floats 6 and 7 the texture coordinates.
        const float* v = reinterpret_cast<const float*>(vertices.buffer->Data());
        // Vertex 3 of each face: uv (T, T); vertex 1: (T, 0).
        for (int face = 0; face < 6; ++face) {
            // Face f owns vertices 4f to 4f + 3, each 8 floats long.
            const float* corner3 = v + (4 * face + 3) * 8;
            EXPECT_FLOAT_EQ(corner3[6], repeat);
            EXPECT_FLOAT_EQ(corner3[7], repeat);
            const float* corner1 = v + (4 * face + 1) * 8;
            EXPECT_FLOAT_EQ(corner1[6], repeat);
            EXPECT_FLOAT_EQ(corner1[7], 0.0f);
        }
        // The right face (vertices 4-7) faces +x at x = 5.
        EXPECT_FLOAT_EQ(v[4 * 8 + 0], 5.0f);
        EXPECT_FLOAT_EQ(v[4 * 8 + 3], 1.0f);
        const uint16_t* i = reinterpret_cast<const uint16_t*>(indices->buffer->Data());
        // Indices 30 to 35 belong to the sixth face, which uses vertices 20 to 23.
        const uint16_t lastFace[6] = {20, 22, 21, 22, 23, 21};
        EXPECT_EQ(std::memcmp(i + 30, lastFace, sizeof(lastFace)), 0);
        std::shared_ptr<Gfx::IModel> model;
        states->RequestModel(tag, model);
        ExpectBox(model->GetBox(), {5, 5, 5}, std::sqrt(300.0f));
    }
}

TEST_F(ModelBuilders, InstanceModelHoldsShiftedCopiesOfItsSource) {
    builder->LoadModelMesh("Config/Graphics/Models/box.x", 1);
    // Makes 3 copies of model 1 under tag 2, so the source must already be registered.
    builder->LoadInstanceModel(1, 3, 2);
    auto indices = Buffers(2);
    ASSERT_TRUE(indices) << DumpLog();
    const auto& vertices = *indices->vertexBuffer;
    // 3 copies of 24 vertices give 72; the stride grows from 32 to 36 bytes, adding float 8, while
    // primitiveCount stays at one copy's 12 and usedIndices covers all 108.
    EXPECT_EQ(vertices.vertexCount, 72u);
    EXPECT_EQ(vertices.primitiveCount, 12);
    EXPECT_EQ(vertices.stride, 36u);
    EXPECT_EQ(indices->usedIndices, 108);
    const float* v = reinterpret_cast<const float*>(vertices.buffer->Data());
    for (int k = 0; k < 3; ++k) {
        // Float 8 holds the copy number k on both the first and the last vertex of each copy.
        EXPECT_FLOAT_EQ(v[(24 * k) * 9 + 8], float(k));
        EXPECT_FLOAT_EQ(v[(24 * k + 23) * 9 + 8], float(k));
        // Apart from that extra float, each copy's first vertex is the same as copy 0's.
        EXPECT_EQ(std::memcmp(v + 24 * k * 9, v, 8 * sizeof(float)), 0);
    }
    const uint16_t* i = reinterpret_cast<const uint16_t*>(indices->buffer->Data());
    for (int n = 0; n < 36; ++n) {
        // Each copy's indices are the source's shifted by 24 vertices per copy.
        EXPECT_EQ(i[36 + n], i[n] + 24);
        EXPECT_EQ(i[72 + n], i[n] + 48);
    }
    std::shared_ptr<Gfx::IModel> model;
    states->RequestModel(2, model);
    // The model reports one copy's 36 indices.
    EXPECT_EQ(model->GetIndexCount(), 36);
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
}

TEST_F(ModelBuilders, InstanceIndicesWrapAtSixteenBits) {
    builder->LoadModelMesh("Config/Graphics/Models/box.x", 1);
    const int copies = 2731;  // 2731 * 24 = 65544 vertices
    builder->LoadInstanceModel(1, copies, 2);
    auto indices = Buffers(2);
    ASSERT_TRUE(indices);
    const uint16_t* i = reinterpret_cast<const uint16_t*>(indices->buffer->Data());
    // The last copy starts at 24 * 2730 = 65520, so its index 23 would be 65543, which wraps to 7
    // in 16 bits.
    for (int n = 0; n < 36; ++n)
        EXPECT_EQ(i[36 * (copies - 1) + n], uint16_t(i[n] + 24 * (copies - 1)));
}

TEST_F(ModelBuilders, InstanceOfAnUnreadableSourceMakesNothing) {
    // A box model gives no vertices to copy; the row names the target tag 2, not the source.
    builder->LoadBoxModel(1, 1);
    builder->LoadInstanceModel(1, 3, 2);
    EXPECT_EQ(CountLog("GfxEngine::LoadInstanceModel: Could not get vertices from model 2"), 1);
    EXPECT_FALSE(Registered(2));

    // Tag 40 was never registered, so the failure comes from the StateMan lookup.
    builder->LoadInstanceModel(40, 3, 3);
    EXPECT_EQ(CountLog("StateMan::RequestModel: Model with tag 40 cannot be found"), 1);
    EXPECT_FALSE(Registered(3));
}

TEST_F(ModelBuilders, AssetFileEntriesReachTheBuilders) {
    Gfx::AssetTargets targets;
    // states is set by hand here as well as through ConnectTo.
    targets.states = states.get();
    builder->ConnectTo(targets);
    targets.loadModelMesh("Config/Graphics/Models/box.x", 10);
    targets.loadModelIV(4, 11);
    targets.loadBoxModel(2.0f, 12);
    // The instance entry uses tag 10, which was loaded just above, so entry order matters.
    targets.loadInstanceModel(10, 2, 13);
    for (int tag : {10, 11, 12, 13}) EXPECT_TRUE(Registered(tag)) << tag;
}

}  // namespace
