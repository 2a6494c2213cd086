// The device core's create functions on the null backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "tests/TempPath.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

class DeviceResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with an initialised 800x600 device and an empty log, so the log rows
        // checked are only those the create call wrote.
        core = null.Make();
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        ClearLog();
    }

    // Index of the row holding fragment, with its level checked.
    void ExpectRow(const std::string& fragment, int level) {
        // A negative row means the fragment was never logged. The assert stops the test there
        // rather than index with it.
        int row = FindLog(fragment);
        ASSERT_GE(row, 0) << fragment << "\n" << DumpLog();
        EXPECT_EQ(LogRows()[row].level, level) << fragment;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
};

TEST_F(DeviceResources, TextureLoadsWithItsTag) {
    auto texture = core->CreateTexture("Config/Graphics/Textures/crate.png", 7);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetId(), 7);
    // The texture is 64 pixels wide with 7 levels, which fits a full mip chain 64, 32, 16, 8, 4,
    // 2, 1.
    EXPECT_EQ(texture->GetTexture()->GetDesc().width, 64);
    EXPECT_EQ(texture->GetTexture()->GetDesc().levels, 7);
    EXPECT_TRUE(LogRows().empty());
}

TEST_F(DeviceResources, MissingFilesAreReportedWithTheirNames) {
    // Each missing file gives a warning that names the path it was loaded from.
    EXPECT_FALSE(core->CreateTexture("Config/Graphics/Textures/nothere.png", 1));
    ExpectRow(
        "D3D9Core::CreateTexture: Texture could not be loaded from: "
        "Config/Graphics/Textures/nothere.png",
        Utility::LOG_WARNING);

    EXPECT_FALSE(core->CreateEffect("Config/Graphics/Effects/nothere.fx", 2));
    ExpectRow(
        "D3D9Core::CreateEffect: Effect could not be loaded from: "
        "Config/Graphics/Effects/nothere.fx",
        Utility::LOG_WARNING);

    EXPECT_FALSE(core->CreateMesh("Config/Graphics/Models/nothere.x"));
    ExpectRow("D3D9Core::CreateMesh: Mesh could not be created??", Utility::LOG_WARNING);

    EXPECT_FALSE(core->CreateFont("Config/Fonts/nothere.ttf", 12, 1, "Nothing", 3));
    ExpectRow("D3D9Core::CreateFont: AddFontResource failed: Config/Fonts/nothere.ttf",
              Utility::LOG_WARNING);
    // The font creation stops at AddFontResource, so the later font failure message is never
    // written.
    EXPECT_EQ(CountLog("Font could not be created"), 0);
}

TEST_F(DeviceResources, FileThatIsNoFontIsRefusedBeforeMakingAFont) {
    // A file that is not a font is refused at AddFontResource, with no font created.
    EXPECT_FALSE(core->CreateFont("Config/Graphics/Textures/crate.png", 12, 0, "Crate", 3));
    EXPECT_EQ(CountLog("AddFontResource failed: Config/Graphics/Textures/crate.png"), 1);
}

TEST_F(DeviceResources, EffectSyntaxErrorLogsCompilerTextThenWarning) {
    std::string path = TestSupport::UniqueTempPath("broken", ".fx");
    std::ofstream(path) << "float4x4 World : WORLD;\nfloat3 Light\ntechnique T { }\n";
    EXPECT_FALSE(core->CreateEffect(path, 4));
    // Exactly two rows are written: the compiler text at error level, then the load warning.
    ASSERT_EQ(LogRows().size(), 2u) << DumpLog();
    EXPECT_EQ(LogRows()[0].level, Utility::LOG_ERROR);
    EXPECT_NE(LogRows()[0].text.find(path + "(3): error: expected ';'"), std::string::npos)
        << LogRows()[0].text;
    EXPECT_EQ(LogRows()[1].level, Utility::LOG_WARNING);
    EXPECT_EQ(LogRows()[1].text,
              "D3D9Core::CreateEffect: Effect could not be loaded from: " + path);
    // Removes the temporary effect file written above.
    std::remove(path.c_str());
}

TEST_F(DeviceResources, ShippedEffectLoadsIntoThePool) {
    auto effect = core->CreateEffect("Config/Graphics/Effects/Basic.fx", 1);
    ASSERT_TRUE(effect) << DumpLog();
    EXPECT_EQ(effect->GetId(), 1);
    Platform::ParameterDesc desc;
    ASSERT_TRUE(Platform::Succeeded(
        effect->GetEffect()->GetParameterDesc(effect->GetParameterHandle("LightDir"), desc)));
    // LightDir is marked shared, which is how an effect parameter kept in the effect pool shows.
    EXPECT_TRUE(desc.shared);
}

TEST_F(DeviceResources, BoxMeshIsOptimisedWithItsBox) {
    auto mesh = core->CreateMesh("Config/Graphics/Models/box.x");
    ASSERT_TRUE(mesh) << DumpLog();
    // 12 faces and 24 vertices are 2 triangles and 4 vertices for each of a cube's 6 sides. The
    // bounds of ±0.5 make it a unit box about the origin.
    EXPECT_EQ(mesh->mesh->GetNumFaces(), 12u);
    EXPECT_EQ(mesh->mesh->GetNumVertices(), 24u);
    EXPECT_FLOAT_EQ(mesh->min.x, -0.5f);
    EXPECT_FLOAT_EQ(mesh->min.y, -0.5f);
    EXPECT_FLOAT_EQ(mesh->min.z, -0.5f);
    EXPECT_FLOAT_EQ(mesh->max.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->max.z, 0.5f);
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
}

TEST_F(DeviceResources, BufferSizesFollowCountAndStride) {
    auto vb = core->CreateVertexBuffer(100, Gfx::VertexDeclParticle, 64,
                                       Platform::PrimitiveType::TriangleList, true);
    ASSERT_TRUE(vb);
    // 100 vertices of 64 bytes each give 6400 bytes. The buffer holds no vertices until some are
    // written.
    EXPECT_EQ(vb->buffer->Size(), 6400u);
    EXPECT_EQ(vb->capacity, 100u);
    EXPECT_EQ(vb->stride, 64u);
    EXPECT_TRUE(vb->dynamic);
    // The dynamic vertex buffer goes in the Default pool, while the non-dynamic index buffer below
    // goes in Managed.
    EXPECT_EQ(vb->pool, Platform::Pool::Default);
    EXPECT_EQ(vb->declaration, Gfx::VertexDeclParticle);
    EXPECT_EQ(vb->vertexCount, 0u);

    auto ib = core->CreateIndexBuffer(600, vb, false);
    ASSERT_TRUE(ib);
    // 600 indices in 1200 bytes is 2 bytes per index.
    EXPECT_EQ(ib->buffer->Size(), 1200u);
    EXPECT_EQ(ib->indexCount, 600u);
    EXPECT_EQ(ib->pool, Platform::Pool::Managed);
    EXPECT_EQ(ib->vertexBuffer, vb);
    EXPECT_TRUE(LogRows().empty());
}

TEST_F(DeviceResources, EmptyBuffersAreRefusedWithThePool) {
    // A count of zero is refused. The vertex buffer's failure also logs the pool it was meant for,
    // which is Managed here because the buffer is not dynamic.
    EXPECT_FALSE(core->CreateVertexBuffer(0, Gfx::VertexDeclBox, 32,
                                          Platform::PrimitiveType::TriangleList, false));
    EXPECT_EQ(CountLog("D3D9Core::CreateVertexBuffer: Vertex Buffer could not be created??"), 1);
    EXPECT_EQ(CountLog("D3D9Core::CreateVertexBuffer: MANAGED POOL"), 1);
    EXPECT_FALSE(core->CreateIndexBuffer(0, nullptr, true));
    EXPECT_EQ(CountLog("D3D9Core::CreateIndexBuffer: Index Buffer could not be created??"), 1);
}

TEST_F(DeviceResources, BadDeclarationIsReported) {
    const Platform::VertexElement onlyEnd[] = {Platform::VertexElementEnd()};
    // A declaration holding only the end marker describes no vertex and is refused.
    EXPECT_FALSE(core->CreateVertexDecl(onlyEnd));
    EXPECT_EQ(CountLog("D3D9Core::CreateVertexDecl: Vertex Declaration cannot be created??"), 1);
    EXPECT_EQ(Gfx::VertexDeclInstanced->VertexSize(), 36u);
    // The particle declaration's 64-byte vertex is the same stride the particle buffers are
    // created with.
    EXPECT_EQ(Gfx::VertexDeclParticle->VertexSize(), 64u);
}

}  // namespace
