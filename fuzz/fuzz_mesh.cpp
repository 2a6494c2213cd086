// Our mesh and skinned-hierarchy conversion after assimp has read a file.
// Model files are our own, generated and validated data, so the parser itself
// is not the target: each input rewrites values of a shipped model's imported
// scene (positions, normals, face indices, bone weights and vertex ids, node
// transforms, animation keys and timing) and the copy goes through the same
// conversion the game uses, on the null graphics device.
#include <assimp/cexport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/FrameHierarchy.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/NullGraphics.h"

namespace {

// The scenes stay owned by their importers, so each importer is kept beside its scene for the life
// of the process. Device is the null graphics device that the conversions use.
struct Models {
    std::vector<std::unique_ptr<Assimp::Importer>> importers;
    std::vector<const aiScene*> scenes;
    Platform::DevicePtr device;
};

// Built once per process by the static initializer. Every .x model in the folder is imported in
// name order, so a given first input byte picks the same model on each run. A file that assimp
// cannot read is dropped together with its importer.
Models& Shared() {
    static Models models = [] {
        Models m;
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator("Config/Graphics/Models", error)) {
            if (entry.path().extension() == ".x") files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            auto importer = std::make_unique<Assimp::Importer>();
            const aiScene* scene = importer->ReadFile(
                file.c_str(), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                  aiProcess_ConvertToLeftHanded | aiProcess_SortByPType |
                                  aiProcess_LimitBoneWeights);
            if (scene == nullptr) continue;
            m.scenes.push_back(scene);
            m.importers.push_back(std::move(importer));
        }
        auto system = Platform::CreateNullGraphicsSystem(std::make_shared<Platform::NullAdapter>());
        Platform::PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.windowed = true;
        // If device creation fails, device stays empty and every input returns at once.
        system->CreateDevice(nullptr, 0, params, m.device);
        return m;
    }();
    return models;
}

// Reads the input as a list of edits: a kind byte, a 16-bit index and a
// 32-bit value each.
class Edits {
public:
    Edits(const uint8_t* data, size_t size) : data(data), size(size) {}
    // Each edit takes seven bytes, and a trailing run shorter than that is ignored; for example,
    // 15 bytes give two edits and one byte left over. The index is read little-endian, while bits
    // is copied in host byte order.
    bool Next(uint8_t& kind, uint32_t& index, uint32_t& bits) {
        if (at + 7 > size) return false;
        kind = data[at];
        index = data[at + 1] | (uint32_t(data[at + 2]) << 8);
        std::memcpy(&bits, data + at + 3, 4);
        at += 7;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The same 32 bits are read as a float, so one edit value serves as a float for some fields and as
// an integer for others.
float AsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Every index is reduced modulo the count it selects from, after a check that the count is
// nonzero. Kinds 0 to 4 edit the mesh picked by index modulo mNumMeshes and do nothing when the
// scene has no meshes. Kinds 5 to 7 edit the root node and the animations.
void Apply(aiScene& scene, uint8_t kind, uint32_t index, uint32_t bits) {
    const float f = AsFloat(bits);
    if (scene.mNumMeshes > 0) {
        aiMesh& mesh = *scene.mMeshes[index % scene.mNumMeshes];
        switch (kind % 8) {
            case 0:
                // Example: index 5 on a mesh of 3 vertices picks vertex 2, and bits 7 picks
                // component 7 % 3 = 1, the y.
                if (mesh.mNumVertices > 0) mesh.mVertices[index % mesh.mNumVertices][bits % 3] = f;
                return;
            case 1:
                if (mesh.mNormals && mesh.mNumVertices > 0)
                    mesh.mNormals[index % mesh.mNumVertices][bits % 3] = f;
                return;
            case 2:
                if (mesh.mNumFaces > 0) {
                    aiFace& face = mesh.mFaces[index % mesh.mNumFaces];
                    // The top byte of bits picks the corner, and the whole 32-bit value becomes
                    // the vertex index stored there.
                    if (face.mNumIndices > 0) face.mIndices[(bits >> 24) % face.mNumIndices] = bits;
                }
                return;
            case 3:
                if (mesh.mNumBones > 0) {
                    aiBone& bone = *mesh.mBones[index % mesh.mNumBones];
                    if (bone.mNumWeights > 0) bone.mWeights[bits % bone.mNumWeights].mWeight = f;
                }
                return;
            case 4:
                if (mesh.mNumBones > 0) {
                    aiBone& bone = *mesh.mBones[index % mesh.mNumBones];
                    if (bone.mNumWeights > 0)
                        bone.mWeights[(bits >> 16) % bone.mNumWeights].mVertexId = bits;
                }
                return;
            default:
                break;
        }
    }
    switch (kind % 8) {
        case 5:
            // Index picks the row of the root's 4x4 transform, and bits picks the column.
            scene.mRootNode->mTransformation[index % 4][bits % 4] = f;
            return;
        case 6:
            if (scene.mNumAnimations > 0) {
                aiAnimation& animation = *scene.mAnimations[index % scene.mNumAnimations];
                // The low bit of bits chooses which of the two timing fields gets the float.
                if ((bits & 1) != 0)
                    animation.mTicksPerSecond = f;
                else
                    animation.mDuration = f;
            }
            return;
        case 7:
            // Only the first animation's channels are edited; bits is reduced separately by each
            // key count.
            if (scene.mNumAnimations > 0 && scene.mAnimations[0]->mNumChannels > 0) {
                aiNodeAnim& channel =
                    *scene.mAnimations[0]->mChannels[index % scene.mAnimations[0]->mNumChannels];
                if (channel.mNumRotationKeys > 0)
                    channel.mRotationKeys[bits % channel.mNumRotationKeys].mTime = f;
                if (channel.mNumPositionKeys > 0)
                    channel.mPositionKeys[bits % channel.mNumPositionKeys].mValue.x = f;
                if (channel.mNumScalingKeys > 0)
                    channel.mScalingKeys[bits % channel.mNumScalingKeys].mTime = f;
            }
            return;
        default:
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Models& models = Shared();
    // Byte 0 picks the model, modulo the number of scenes, and the remaining bytes are edits.
    if (models.scenes.empty() || size < 1 || !models.device) return 0;
    aiScene* scene = nullptr;
    // aiCopyScene makes a deep copy, so the shared scene stays unedited for later inputs; the copy
    // is released by aiFreeScene at the end.
    aiCopyScene(models.scenes[data[0] % models.scenes.size()], &scene);
    if (scene == nullptr) return 0;
    Edits edits(data + 1, size - 1);
    uint8_t kind;
    uint32_t index, bits;
    while (edits.Next(kind, index, bits)) Apply(*scene, kind, index, bits);

    std::shared_ptr<Platform::DeviceMesh> mesh;
    std::vector<uint32_t> adjacency;
    // Only the conversion itself is exercised; its mesh and adjacency are not looked at
    // afterwards.
    Platform::MeshFromScene(*scene, "fuzz.x", 0, models.device, &adjacency, mesh);
    std::unique_ptr<Platform::Frame> root;
    std::shared_ptr<Platform::AnimationController> controller;
    // The controller is driven only when the hierarchy was built and produced one. The second
    // AdvanceTime is a very large step.
    if (Platform::Succeeded(
            Platform::HierarchyFromScene(*scene, models.device, 2, root, controller)) &&
        controller) {
        controller->SetTrackEnable(0, true);
        controller->AdvanceTime(0.5);
        controller->AdvanceTime(1e9);
    }
    aiFreeScene(scene);
    return 0;
}
