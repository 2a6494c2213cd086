/*
 * Converts an assimp scene into a tree of frames linked by first child and next sibling, a blended
 * device mesh for each skinned mesh, and an animation controller. MakeFrames walks the nodes depth
 * first and calls MakeContainer for each mesh; HierarchyFromScene then counts the frames, turns
 * each animation's keys from ticks into seconds, and gives the controller the address of the
 * transformation matrix of every animated frame, so the controller refers into the returned tree.
 * Matrices are transposed on the way in to the row-vector convention.
 */
#include "platform/gfx/FrameHierarchy.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cstring>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

// Offsets follow the sizes: 12-byte position, 12 bytes of three weights, 4 index bytes at 24,
// 12-byte normal at 28 and 8-byte coordinate at 40, ending at the 48-byte stride.
const VertexElement kBlendedElements[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclMethod::Default, DeclUsage::BlendWeight, 0},
    {0, 24, DeclType::UByte4, DeclMethod::Default, DeclUsage::BlendIndices, 0},
    {0, 28, DeclType::Float3, DeclMethod::Default, DeclUsage::Normal, 0},
    {0, 40, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
};

Matrix4 IdentityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Row r of a times column c of b; with row vectors, p x Multiply(a, b) applies a first, then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    return out;
}

// Depth first: each frame is checked before its children, and its children before its later
// siblings, so with duplicate names the first in that order wins.
Frame* FindFrame(Frame* root, const std::string& name) {
    for (Frame* frame = root; frame; frame = frame->sibling.get()) {
        if (frame->name == name) return frame;
        if (Frame* found = FindFrame(frame->firstChild.get(), name)) return found;
    }
    return nullptr;
}

namespace {

// assimp keeps column-vector matrices; ours take row vectors.
Matrix4 FromAssimp(const aiMatrix4x4& m) {
    // Transposes, since assimp's translation sits in the last column and ours in the last row.
    return {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
            m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
}

struct Influence {
    uint8_t bone = 0;
    float weight = 0.0f;
};

Result MakeContainer(const aiMesh& mesh, const DevicePtr& device,
                     std::unique_ptr<MeshContainer>& out) {
    auto container = std::make_unique<MeshContainer>();
    container->name = mesh.mName.C_Str();
    // A mesh without bones keeps only its name: skinned stays false and no device mesh is made.
    if (mesh.mNumBones == 0) {
        out = std::move(container);
        return Result::Ok;
    }
    // Bone indices are stored in bytes.
    if (mesh.mNumBones > 255) return Result::Fail;
    container->skinned = true;
    std::vector<std::vector<Influence>> influences(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        container->bones.push_back({bone.mName.C_Str(), FromAssimp(bone.mOffsetMatrix)});
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            unsigned vertex = bone.mWeights[w].mVertexId;
            // Zero weights and vertex ids past the vertex count are dropped.
            if (vertex < mesh.mNumVertices && bone.mWeights[w].mWeight > 0.0f)
                influences[vertex].push_back({static_cast<uint8_t>(b), bone.mWeights[w].mWeight});
        }
    }
    // The buffer starts zeroed, so a mesh without normals or texture coordinates leaves those
    // fields 0.
    std::vector<uint8_t> bytes(size_t(mesh.mNumVertices) * kBlendedStride, 0);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        auto& list = influences[v];
        // Strongest first, at most four kept, weights renormalized over the kept ones. Example:
        // 0.5, 0.3, 0.1, 0.05, 0.05 keeps four summing to 0.95 and stores 0.526, 0.316 and 0.105;
        // the fourth, 0.053, is not stored but implied. Slots past the list keep index 0 and
        // weight 0.
        std::sort(list.begin(), list.end(),
                  [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        if (list.size() > 4) list.resize(4);
        container->maxVertexInfluences =
            std::max(container->maxVertexInfluences, static_cast<unsigned>(list.size()));
        float total = 0.0f;
        for (const Influence& i : list) total += i.weight;
        float weights[3] = {0, 0, 0};
        uint8_t indices[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < list.size(); ++i) {
            indices[i] = list[i].bone;
            if (i < 3) weights[i] = total > 0.0f ? list[i].weight / total : 0.0f;
        }
        uint8_t* vertex = bytes.data() + size_t(v) * kBlendedStride;
        const aiVector3D& p = mesh.mVertices[v];
        const float position[3] = {p.x, p.y, p.z};
        std::memcpy(vertex, position, 12);
        std::memcpy(vertex + 12, weights, 12);
        std::memcpy(vertex + 24, indices, 4);
        if (mesh.HasNormals()) {
            const float normal[3] = {mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z};
            std::memcpy(vertex + 28, normal, 12);
        }
        if (mesh.HasTextureCoords(0)) {
            const float uv[2] = {mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y};
            std::memcpy(vertex + 40, uv, 8);
        }
    }
    std::vector<uint32_t> indices;
    // Only triangles are indexed; other faces are skipped, and every triangle gets attribute 0.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) continue;
        indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
    }
    std::vector<uint32_t> attributes(indices.size() / 3, 0);
    std::vector<VertexElement> elements(std::begin(kBlendedElements), std::end(kBlendedElements));
    // Above 65535 vertices the mesh uses 32-bit indices.
    Result r = DeviceMesh::Create(
        device, MESH_MANAGED | (mesh.mNumVertices > 65535 ? unsigned(MESH_32BIT) : 0u), elements,
        bytes, indices, attributes, container->blendedMesh);
    if (Failed(r)) return r;
    if (!mesh.HasNormals()) ComputeNormals(*container->blendedMesh, nullptr);
    // A single combination spans all faces and lists every bone in order, so palette entry i is
    // bone i, the same index the vertices store.
    BoneCombination all;
    all.faceCount = static_cast<uint32_t>(attributes.size());
    for (unsigned b = 0; b < mesh.mNumBones; ++b) all.boneIds.push_back(b);
    container->boneCombinations.push_back(std::move(all));
    out = std::move(container);
    return Result::Ok;
}

Result MakeFrames(const aiScene& scene, const aiNode& node, const DevicePtr& device,
                  std::unique_ptr<Frame>& out) {
    auto frame = std::make_unique<Frame>();
    frame->name = node.mName.C_Str();
    frame->transformation = FromAssimp(node.mTransformation);
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        std::unique_ptr<MeshContainer> container;
        Result r = MakeContainer(*scene.mMeshes[node.mMeshes[m]], device, container);
        if (Failed(r)) return r;
        frame->containers.push_back(std::move(container));
    }
    // next points at the slot for the next child: firstChild for the first, then the sibling of
    // the one just built.
    std::unique_ptr<Frame>* next = &frame->firstChild;
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        Result r = MakeFrames(scene, *node.mChildren[c], device, *next);
        // On failure the partly built frame is discarded with frame, and out is left unset.
        if (Failed(r)) return r;
        next = &(*next)->sibling;
    }
    out = std::move(frame);
    return Result::Ok;
}

}  // namespace

Result LoadHierarchyFromX(const std::string& file, const DevicePtr& device, unsigned tracks,
                          std::unique_ptr<Frame>& root,
                          std::shared_ptr<AnimationController>& controller, std::string* error) {
    root.reset();
    controller.reset();
    if (!device) return Result::InvalidCall;
    Assimp::Importer importer;
    // The scene belongs to the importer and is freed with it, so it is converted before this
    // function returns.
    const aiScene* scene =
        importer.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                    aiProcess_ConvertToLeftHanded | aiProcess_SortByPType |
                                    aiProcess_LimitBoneWeights);
    if (!scene || !scene->mRootNode) {
        if (error) *error = importer.GetErrorString();
        return Result::Fail;
    }
    return HierarchyFromScene(*scene, device, tracks, root, controller, error);
}

Result HierarchyFromScene(const aiScene& sceneRef, const DevicePtr& device, unsigned tracks,
                          std::unique_ptr<Frame>& root,
                          std::shared_ptr<AnimationController>& controller, std::string* error) {
    root.reset();
    controller.reset();
    if (!device || sceneRef.mRootNode == nullptr) return Result::InvalidCall;
    const aiScene* scene = &sceneRef;
    std::unique_ptr<Frame> frames;
    // Any failure in the node walk, including a device mesh that cannot be made, reports this
    // message.
    if (Failed(MakeFrames(*scene, *scene->mRootNode, device, frames))) {
        if (error) *error = "a skinned mesh could not be converted";
        return Result::Fail;
    }
    unsigned frameCount = 0;
    // Counts frames with an explicit stack; null sibling and child slots are pushed and skipped
    // when popped.
    std::vector<Frame*> pending{frames.get()};
    while (!pending.empty()) {
        Frame* f = pending.back();
        pending.pop_back();
        if (!f) continue;
        ++frameCount;
        pending.push_back(f->sibling.get());
        pending.push_back(f->firstChild.get());
    }
    // At least two tracks are requested even when tracks is smaller.
    auto made = std::make_shared<AnimationController>(frameCount, scene->mNumAnimations,
                                                      std::max(2u, tracks), 30);
    std::vector<std::string> animated;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation& animation = *scene->mAnimations[a];
        // Files without AnimTicksPerSecond count 4800 ticks a second.
        double ticks = animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : 4800.0;
        std::vector<FrameKeys> keys;
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            FrameKeys frame;
            frame.frame = channel.mNodeName.C_Str();
            // Key times become seconds: with the 4800 default, a key at tick 9600 lands at 2.0.
            for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
                const auto& key = channel.mScalingKeys[k];
                frame.scalings.push_back(
                    {key.mTime / ticks, {key.mValue.x, key.mValue.y, key.mValue.z}});
            }
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
                const auto& key = channel.mRotationKeys[k];
                // Quaternions go in w, x, y, z order.
                frame.rotations.push_back(
                    {key.mTime / ticks, {key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z}});
            }
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
                const auto& key = channel.mPositionKeys[k];
                frame.translations.push_back(
                    {key.mTime / ticks, {key.mValue.x, key.mValue.y, key.mValue.z}});
            }
            // A frame animated by several channels or sets is listed once, so it is registered as
            // an output once.
            if (std::find(animated.begin(), animated.end(), frame.frame) == animated.end())
                animated.push_back(frame.frame);
            keys.push_back(std::move(frame));
        }
        // The duration is converted from ticks like the keys.
        made->RegisterAnimationSet(std::make_shared<AnimationSet>(
            animation.mName.C_Str(), animation.mDuration / ticks, std::move(keys)));
    }
    // Names with no frame in the tree are skipped; duplicates bind the first frame FindFrame
    // meets.
    for (const std::string& name : animated)
        if (Frame* frame = FindFrame(frames.get(), name))
            made->RegisterAnimationOutput(name, &frame->transformation);
    root = std::move(frames);
    controller = std::move(made);
    return Result::Ok;
}

}  // namespace Platform
