// Skinned assets from our own .x file through the real loader: the bone
// hierarchy, the blended containers, posing and the bone palette.
#include <gtest/gtest.h>

#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_meshskinned.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/MatrixExpect.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

const char* kStrip = "Config/Graphics/Models/skinstrip.x";

// Each test gets a fresh null-backend core with no window at 800x600, and the log is cleared after
// Initialize so that only the test's own rows remain.
class SkinnedMeshes : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        ClearLog();
    }

    // Declared before core, so it outlives core, because members are destroyed in reverse order.
    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
};

TEST_F(SkinnedMeshes, StripLoadsWithItsBonesAndAnimation) {
    auto mesh = Gfx::CreateMeshSkinned(*core, kStrip, 2);
    ASSERT_TRUE(mesh) << DumpLog();
    // The prop beside the strip has no skin and is not listed.
    ASSERT_EQ(mesh->GetNumContainers(), 1);
    const auto& strip = mesh->GetContainer(0);
    // The strip has two bones, and only one influence is stored per vertex.
    ASSERT_EQ(strip.bones.size(), 2u);
    EXPECT_EQ(strip.maxVertexInfluences, 1u);
    ASSERT_EQ(strip.boneCombinations.size(), 1u);
    // Both faces fall into the single bone combination.
    EXPECT_EQ(strip.boneCombinations[0].faceCount, 2u);
    ASSERT_TRUE(strip.blendedMesh);
    EXPECT_EQ(strip.blendedMesh->GetNumBytesPerVertex(), Platform::kBlendedStride);
    // The mesh bounds span x from 0 to 1 and reach y = 2.
    EXPECT_FLOAT_EQ(mesh->min.x, 0.0f);
    EXPECT_FLOAT_EQ(mesh->max.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->max.y, 2.0f);

    auto* controller = mesh->GetController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetNumChannels(), 2);
    std::shared_ptr<Platform::AnimationSet> wave;
    ASSERT_TRUE(Platform::Succeeded(controller->GetInstance(0)->GetAnimationSet(0, wave)));
    EXPECT_DOUBLE_EQ(wave->GetPeriod(), 1.0);
    EXPECT_TRUE(controller->SetAnimationSet(0, 1, 0, 1, 1, true, true));
    // Loading, looking up the set and selecting it must all succeed without writing a single row.
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
}

TEST_F(SkinnedMeshes, PosingCorrectsTheWorldAndCombinesFrames) {
    auto mesh = Gfx::CreateMeshSkinned(*core, kStrip, 1);
    ASSERT_TRUE(mesh);
    Platform::Matrix4 world = Platform::IdentityMatrix();
    // UpdateFrames takes world by reference and rewrites it, so the identity comes back as the
    // correction matrix.
    mesh->UpdateFrames(world);
    ExpectMatrix(world, Gfx::MeshSkinned::Correction());
    Platform::Frame* root = Platform::FindFrame(mesh->GetRoot(), "Root");
    ASSERT_TRUE(root);
    // (1, 2, 3) x K = (-1, 3, 2).
    const auto& k = root->transformation;
    // Entries 0, 4 and 8 multiply x, y and z into the first output component, so the checks apply
    // K to the point (1, 2, 3).
    EXPECT_FLOAT_EQ(1 * k[0] + 2 * k[4] + 3 * k[8], -1.0f);
    EXPECT_FLOAT_EQ(1 * k[1] + 2 * k[5] + 3 * k[9], 3.0f);
    EXPECT_FLOAT_EQ(1 * k[2] + 2 * k[6] + 3 * k[10], 2.0f);
    Platform::Frame* arm = Platform::FindFrame(mesh->GetRoot(), "Arm");
    ASSERT_TRUE(arm);
    // A child frame ends up as its own translation (0, 1, 0) followed by the corrected world.
    ExpectMatrix(arm->transformation, Platform::Multiply(Translation(0, 1, 0), world));

    // Each bone's offset undoes its rest pose: the palette is the world alone.
    const auto& palette = mesh->BuildBonePalette(0, 0);
    ASSERT_EQ(palette.size(), 2u);
    // Each bone's offset cancels its rest pose, so every palette entry reduces to the corrected
    // world.
    for (const auto& entry : palette) ExpectMatrix(entry, world);
}

TEST_F(SkinnedMeshes, AnimationMovesTheAnimatedFrames) {
    auto mesh = Gfx::CreateMeshSkinned(*core, kStrip, 1);
    ASSERT_TRUE(mesh);
    auto* controller = mesh->GetController();
    int instance = -1;
    // Clone writes the new instance's index into instance.
    ASSERT_TRUE(controller->Clone(instance));
    ASSERT_TRUE(controller->SetAnimationSet(instance, 0, 0, 1.0f, 1.0f, true, true));
    // The Wave set lifts the arm from 1 to 2 over its one-second period.
    const struct {
        double step;
        float y;
    } steps[] = {{0.5, 1.5f}, {0.25, 1.75f}, {0.5, 1.25f}};
    for (const auto& step : steps) {
        controller->Update(instance, step.step);
        Platform::Frame* arm = Platform::FindFrame(mesh->GetRoot(), "Arm");
        // Update writes only the frame's local transform, so before UpdateFrames the arm holds the
        // bare translation.
        ExpectMatrix(arm->transformation, Translation(0, step.y, 0));
        Platform::Matrix4 world = Platform::IdentityMatrix();
        mesh->UpdateFrames(world);
        ExpectMatrix(arm->transformation, Platform::Multiply(Translation(0, step.y, 0), world));
    }
}

TEST_F(SkinnedMeshes, PaletteEntriesWithoutABoneKeepTheirMatrix) {
    auto mesh = Gfx::CreateMeshSkinned(*core, kStrip, 1);
    ASSERT_TRUE(mesh);
    // The first palette is built under a world shifted 3 in x.
    Platform::Matrix4 world = Translation(3, 0, 0);
    mesh->UpdateFrames(world);
    mesh->BuildBonePalette(0, 0);
    // The container is exposed read-only, so const_cast is needed to mark a slot by hand.
    auto& combination =
        const_cast<Platform::MeshContainer&>(mesh->GetContainer(0)).boneCombinations[0];
    // With slot 1 marked as having no bone, the next build leaves entry 1 as it was while entry 0
    // follows the new world.
    combination.boneIds[1] = Platform::kNoBone;
    Platform::Matrix4 moved = Translation(0, 5, 0);
    mesh->UpdateFrames(moved);
    const auto& palette = mesh->BuildBonePalette(0, 0);
    ExpectMatrix(palette[0], moved);
    ExpectMatrix(palette[1], world);
}

TEST_F(SkinnedMeshes, BoneWithoutAFrameEmptiesTheMesh) {
    // Only a Hip frame exists, so the Tail bone has no frame to bind to.
    auto root = std::make_unique<Platform::Frame>();
    root->name = "Hip";
    auto container = std::make_unique<Platform::MeshContainer>();
    container->skinned = true;
    container->bones.push_back({"Hip", Platform::IdentityMatrix()});
    container->bones.push_back({"Tail", Platform::IdentityMatrix()});
    root->containers.push_back(std::move(container));
    Gfx::MeshSkinned mesh;
    // Setup fails, leaves no containers, root or controller behind, and writes no row.
    EXPECT_FALSE(mesh.Setup(std::move(root), std::make_unique<Gfx::AnimationController>()));
    EXPECT_EQ(mesh.GetNumContainers(), 0);
    EXPECT_FALSE(mesh.GetRoot());
    EXPECT_FALSE(mesh.GetController());
    EXPECT_TRUE(LogRows().empty());
}

TEST_F(SkinnedMeshes, SkinnedAssetEntryRegistersItsModel) {
    Gfx::StateMan states(*core);
    Gfx::ModelBuilder builder(*core, states);
    Gfx::AssetTargets targets;
    // ConnectTo fills in the callbacks on targets that asset-file entries call.
    builder.ConnectTo(targets);
    targets.loadModelMeshSkinned(kStrip, 1, 20);
    std::shared_ptr<Gfx::IModel> model;
    ASSERT_TRUE(states.RequestModel(20, model)) << DumpLog();
    auto* skinned = dynamic_cast<Gfx::ModelMeshSkinned*>(model.get());
    ASSERT_TRUE(skinned);
    ASSERT_TRUE(skinned->GetMesh());
    EXPECT_FLOAT_EQ(model->GetBox().max.x, 0.25f);
    EXPECT_FLOAT_EQ(model->GetBox().max.y, 0.5f);
    // The skinned model reports no index count of its own.
    EXPECT_EQ(model->GetIndexCount(), 0);

    targets.loadModelMeshSkinned("Config/Graphics/Models/nothere.x", 1, 21);
    // A missing file writes exactly one row and registers nothing under tag 21.
    EXPECT_EQ(CountLog("D3D9Core::CreateMeshSkinned: Mesh could not be created??"), 1);
    // The log is cleared after counting, so only the failed lookup below adds rows.
    ClearLog();
    EXPECT_FALSE(states.RequestModel(21, model));
}

}  // namespace
