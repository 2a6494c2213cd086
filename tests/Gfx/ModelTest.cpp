// Buffer uploads and the three model kinds on the null backend; static
// meshes come from our own .x files through the real loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Gfx/gfx_model.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"

using namespace TestSupport;

namespace {

// The null adapter records each device call as a string, and the tests search these strings.
class Models : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        ClearLog();
    }

    // The start is clamped to the list size, so a stale index gives an empty list instead of an
    // iterator past the end.
    std::vector<std::string> CallsSince(size_t first) const {
        const auto& calls = null.adapter->calls;
        return {calls.begin() + std::min(first, calls.size()), calls.end()};
    }

    // Each quad takes 4 vertices of 64 bytes and 6 indices, and both buffers are dynamic.
    std::shared_ptr<Gfx::IndexBuffer> ParticleBuffers(unsigned quads) {
        auto vertices = core->CreateVertexBuffer(4 * quads, Gfx::VertexDeclParticle, 64,
                                                 Platform::PrimitiveType::TriangleList, true);
        return core->CreateIndexBuffer(6 * quads, vertices, true);
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
};

TEST_F(Models, DynamicIndexUploadsAppendAndWrapAtCapacity) {
    auto indices = ParticleBuffers(2);  // 12 indices
    ASSERT_TRUE(indices);
    const std::vector<uint16_t> one{0, 1, 2};
    const std::vector<uint16_t> two{0, 1, 2, 2, 1, 3};
    struct Step {
        const std::vector<uint16_t>* list;
        int primitives;
        int start;
        const char* lock;
    };
    // Lock offsets and sizes are in bytes (3 indices = 6) and starts are in primitives; two single
    // primitives reach position 2, and adding 2 more gives 4 * 3 = 12, the capacity, so the write
    // restarts at 0 with DISCARD.
    const Step steps[] = {
        {&one, 1, 0, "Lock 0 6 DISCARD"},
        {&one, 1, 1, "Lock 6 6 NOOVERWRITE"},
        {&two, 2, 0, "Lock 0 12 DISCARD"},  // (2 + 2) * 3 reaches the capacity
        {&one, 1, 2, "Lock 12 6 NOOVERWRITE"},
    };
    for (const Step& step : steps) {
        size_t first = null.adapter->calls.size();
        // Fill returns the primitive at which this upload starts.
        EXPECT_EQ(indices->Fill(*step.list, step.primitives), step.start) << step.lock;
        auto calls = CallsSince(first);
        EXPECT_NE(std::find(calls.begin(), calls.end(), step.lock), calls.end()) << step.lock;
        // usedIndices holds the last upload's count, not a running total.
        EXPECT_EQ(indices->usedIndices, static_cast<int>(step.list->size()));
        EXPECT_EQ(indices->vertexBuffer->primitiveCount, step.primitives);
    }
    // fillPosition counts primitives: 2 from the third step plus 1 from the fourth.
    EXPECT_EQ(indices->fillPosition, 3);
}

TEST_F(Models, OversizedUploadsStayInsideTheLockedRange) {
    auto indices = ParticleBuffers(1);  // 6 indices, 4 vertices
    ASSERT_TRUE(indices);
    std::vector<uint16_t> many(30, 7);
    // With only one primitive asked for, only 3 indices (6 bytes) are locked, so the fourth slot
    // stays zero.
    EXPECT_EQ(indices->Fill(many, 1), 0);
    const auto* written = reinterpret_cast<const uint16_t*>(indices->buffer->Data());
    EXPECT_EQ(written[2], 7);
    EXPECT_EQ(written[3], 0) << "bytes past the locked primitive were written";

    auto& vertices = *indices->vertexBuffer;
    std::vector<uint8_t> bytes(64 * 40, 0xAB);
    // Of the 40 vertices offered, byte 127 is written and byte 128 stays zero.
    EXPECT_EQ(vertices.Fill(bytes.data(), 40, 1), 0);
    EXPECT_EQ(vertices.buffer->Data()[127], 0xAB);
    EXPECT_EQ(vertices.buffer->Data()[128], 0);
}

TEST_F(Models, IndexedModelBindsAndDrawsItsBuffers) {
    auto indices = ParticleBuffers(2);
    ASSERT_TRUE(indices);
    std::vector<uint8_t> quad(64 * 4, 0);
    indices->vertexBuffer->Fill(quad.data(), 4, 2);
    indices->Fill({0, 1, 2, 2, 1, 3}, 2);
    Gfx::ModelIVBuffer model(3, Gfx::BoundingBox(), indices, *core);
    EXPECT_EQ(model.GetIndexCount(), 0);

    size_t first = null.adapter->calls.size();
    model.Bind(core->GetDevice());
    model.Draw(core->GetDevice());
    // In the recorded calls the last two numbers are the start index and the primitive count: 0
    // and 2 for Draw, 3 and 1 for DrawRange.
    model.DrawRange(3, 1, core->GetDevice());
    auto calls = CallsSince(first);
    const int list = static_cast<int>(Platform::PrimitiveType::TriangleList);
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "DrawIndexedPrimitive " + std::to_string(list) + " 0 4 0 2"),
              1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "DrawIndexedPrimitive " + std::to_string(list) + " 0 4 3 1"),
              1);

    // Without a vertex buffer there is nothing to bind or draw.
    auto bare = core->CreateIndexBuffer(6, nullptr, true);
    Gfx::ModelIVBuffer empty(4, Gfx::BoundingBox(), bare, *core);
    first = null.adapter->calls.size();
    empty.Bind(core->GetDevice());
    empty.Draw(core->GetDevice());
    // Neither call reaches the device.
    EXPECT_TRUE(CallsSince(first).empty());
}

TEST_F(Models, DeviceLossRemakesOnlyDefaultPoolBuffers) {
    // 5 quads give 30 indices and room for 20 vertices, the shape the remade buffer must match.
    auto dynamicIndices = ParticleBuffers(5);
    Gfx::ModelIVBuffer particles(1, Gfx::BoundingBox(), dynamicIndices, *core);

    // false makes this buffer static; 3 vertices of 32 bytes fill 96 bytes of 0x5A.
    auto staticVertices = core->CreateVertexBuffer(3, Gfx::VertexDeclBox, 32,
                                                   Platform::PrimitiveType::TriangleList, false);
    std::vector<uint8_t> triangle(96, 0x5A);
    staticVertices->Fill(triangle.data(), 3, 1);
    auto staticIndices = core->CreateIndexBuffer(3, staticVertices, false);
    staticIndices->Fill({0, 1, 2}, 1);
    Gfx::ModelIVBuffer box(2, Gfx::BoundingBox(), staticIndices, *core);

    for (Gfx::IModel* model :
         {static_cast<Gfx::IModel*>(&particles), static_cast<Gfx::IModel*>(&box)})
        model->OnLostDevice();
    // A lost device drops only the dynamic buffers; the static ones stay attached.
    EXPECT_FALSE(particles.GetIndexBuffer());
    EXPECT_EQ(box.GetIndexBuffer(), staticIndices);
    particles.OnResetDevice();
    box.OnResetDevice();

    // The reset builds a new buffer of the same shape and declaration, left empty.
    auto remade = particles.GetIndexBuffer();
    ASSERT_TRUE(remade);
    ASSERT_TRUE(remade->vertexBuffer);
    EXPECT_NE(remade, dynamicIndices);
    EXPECT_EQ(remade->indexCount, 30u);
    EXPECT_TRUE(remade->dynamic);
    EXPECT_EQ(remade->usedIndices, 0);
    EXPECT_EQ(remade->vertexBuffer->capacity, 20u);
    EXPECT_EQ(remade->vertexBuffer->stride, 64u);
    EXPECT_EQ(remade->vertexBuffer->declaration, Gfx::VertexDeclParticle);
    EXPECT_TRUE(remade->vertexBuffer->dynamic);
    EXPECT_EQ(remade->vertexBuffer->vertexCount, 0u);

    EXPECT_EQ(box.GetIndexBuffer(), staticIndices);
    // Byte 95 is the last byte of the static vertices, and it keeps its contents through the loss.
    EXPECT_EQ(staticVertices->buffer->Data()[95], 0x5A);
    EXPECT_EQ(staticIndices->usedIndices, 3);

    // A second reset without a loss keeps the buffers it has.
    particles.OnResetDevice();
    EXPECT_EQ(particles.GetIndexBuffer(), remade);
}

TEST_F(Models, StaticMeshReadsBackItsGeometry) {
    // The box has 24 vertices of 32 bytes and 36 indices.
    auto mesh = core->CreateMesh("Config/Graphics/Models/box.x");
    ASSERT_TRUE(mesh) << DumpLog();
    Gfx::ModelMesh model(9, Gfx::BoundingBox(), mesh);
    EXPECT_EQ(model.GetIndexCount(), 0);

    void* vertices = nullptr;
    unsigned vertexCount = 0;
    ASSERT_TRUE(model.GetVertices(vertices, vertexCount));
    EXPECT_EQ(vertexCount, 24u);
    // Vertices are read through the mesh's read-back copy.
    ASSERT_TRUE(mesh->readBack);
    EXPECT_EQ(mesh->readBack->GetNumBytesPerVertex(), 32u);
    const float* first = static_cast<const float*>(vertices);
    // The first vertex sits at a corner of the unit box, at ±0.5 on each axis.
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(std::abs(first[axis]), 0.5f);
    model.UnlockVertices();

    uint16_t* indices = nullptr;
    unsigned indexCount = 0;
    ASSERT_TRUE(model.GetIndices(indices, indexCount));
    EXPECT_EQ(indexCount, 36u);
    // Each index must refer to one of the 24 vertices.
    EXPECT_LT(*std::max_element(indices, indices + indexCount), 24);
    model.UnlockIndices();

    // A second read replaces the first copy, and the locks were all let go.
    ASSERT_TRUE(model.GetVertices(vertices, vertexCount));
    model.UnlockVertices();
    ASSERT_TRUE(model.GetIndices(indices, indexCount));
    model.UnlockIndices();
}

TEST_F(Models, StaticMeshDrawsOnlyItsFirstSubset) {
    auto mesh = core->CreateMesh("Config/Graphics/Models/twomaterials.x");
    ASSERT_TRUE(mesh) << DumpLog();
    // The two materials give two attribute ranges.
    ASSERT_EQ(mesh->mesh->GetAttributeTable().size(), 2u);
    Gfx::ModelMesh model(9, Gfx::BoundingBox(), mesh);
    size_t first = null.adapter->calls.size();
    model.Draw(core->GetDevice());
    auto calls = CallsSince(first);
    auto draws = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("DrawIndexedPrimitive", 0) == 0;
    });
    EXPECT_EQ(draws, 1);
    const auto& table = mesh->mesh->GetAttributeTable();
    auto subset0 = std::find_if(table.begin(), table.end(),
                                [](const Platform::AttributeRange& r) { return r.attribId == 0; });
    ASSERT_NE(subset0, table.end());
    auto draw = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("DrawIndexedPrimitive", 0) == 0;
    });
    // The single draw must carry subset 0's face count, whatever its position in the table.
    EXPECT_NE(draw->find(" " + std::to_string(subset0->faceCount)), std::string::npos) << *draw;
}

}  // namespace
