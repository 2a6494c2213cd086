/*
 * Builds and poses the skinned mesh of an animated asset. CreateMeshSkinned loads the frame
 * hierarchy and animation from the file and hands them to Setup. Setup lists the skinned
 * containers depth-first, resolves every bone name to a pointer at its frame's matrix, records the
 * bind pose and boxes the containers. For each draw, RestoreBindPose resets the local matrices and
 * UpdateFrames combines them down the tree. BuildBonePalette and GetBoneMatrix then read offset ×
 * posed matrix through the stored pointers. Those pointers and the bind-pose list point into root,
 * so Release clears them together with it.
 */
#include "Gfx/gfx_meshskinned.h"

#include <algorithm>

#include "Gfx/gfx_d3d9core.h"
#include "util/HtmlLog.h"

namespace Gfx {

namespace {

// Walks siblings in the loop and children by recursion, each frame before its children. This order
// fixes the container indices that every other method takes. Containers that are not skinned are
// left out.
void ListContainers(Platform::Frame* frame, std::vector<Platform::MeshContainer*>& out) {
    for (; frame; frame = frame->sibling.get()) {
        for (auto& container : frame->containers)
            if (container->skinned) out.push_back(container.get());
        ListContainers(frame->firstChild.get(), out);
    }
}

// Uses the same walk as ListContainers and pairs every frame with its current local matrix. Setup
// calls it before any posing, so these are the matrices as loaded.
void ListFrames(Platform::Frame* frame,
                std::vector<std::pair<Platform::Frame*, Platform::Matrix4>>& out) {
    for (; frame; frame = frame->sibling.get()) {
        out.emplace_back(frame, frame->transformation);
        ListFrames(frame->firstChild.get(), out);
    }
}

}  // namespace

// The values are given row by row. Row 0 (-1,0,0) sends x to -x, and rows 1 and 2 exchange y and
// z.
Platform::Matrix4 MeshSkinned::Correction() {
    return {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
}

bool MeshSkinned::Setup(std::unique_ptr<Platform::Frame> newRoot,
                        std::unique_ptr<AnimationController> newController) {
    // Runs first so that a second Setup drops the previous hierarchy, pointers and bind pose.
    Release();
    root = std::move(newRoot);
    controller = std::move(newController);
    std::vector<Platform::MeshContainer*> listed;
    ListContainers(root.get(), listed);
    std::vector<std::vector<const Platform::Matrix4*>> bones;
    size_t paletteSize = 0;
    for (Platform::MeshContainer* container : listed) {
        std::vector<const Platform::Matrix4*> pointers;
        for (const Platform::Bone& bone : container->bones) {
            // Bones are matched to frames by name anywhere in the tree. A single bone name with no
            // frame fails the whole setup.
            Platform::Frame* frame = Platform::FindFrame(root.get(), bone.name);
            if (!frame) {
                Release();
                return false;
            }
            // Points at the frame's own matrix, which Pose overwrites in place, so reading through
            // this pointer later gives the posed value.
            pointers.push_back(&frame->transformation);
        }
        // The one shared palette is sized for the container with the most bones. For example,
        // containers of 20 and 35 bones give 35 entries, all identity at first.
        paletteSize = std::max(paletteSize, container->bones.size());
        bones.push_back(std::move(pointers));
    }
    containers = std::move(listed);
    boneMatrices = std::move(bones);
    // bindPose is appended to here without being cleared, which relies on the Release call at the
    // top having emptied it.
    ListFrames(root.get(), bindPose);
    palette.assign(paletteSize, Platform::IdentityMatrix());

    bool first = true;
    for (Platform::MeshContainer* container : containers) {
        auto& mesh = container->blendedMesh;
        void* data = nullptr;
        float low[3], high[3];
        // The box is computed from the blended mesh's vertex buffer. The buffer is locked
        // read-only and unlocked right after the box is computed.
        bool boxed =
            mesh && Platform::Succeeded(mesh->LockVertexBuffer(Platform::LOCK_READONLY, &data));
        if (boxed) {
            boxed = Platform::Succeeded(Platform::ComputeBoundingBox(
                data, mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(), low, high));
            mesh->UnlockVertexBuffer();
        }
        // A container that cannot be boxed adds nothing to the union.
        if (!boxed) {
            Utility::GfxLog().Write(Utility::LOG_ERROR, "Mesh::GenerateBoundingBox: Failed");
            continue;
        }
        // The first container that can be boxed sets min and max, and later ones widen them per
        // axis. If no container boxes, min and max keep the values they held before Setup.
        if (first) {
            min = {low[0], low[1], low[2]};
            max = {high[0], high[1], high[2]};
            first = false;
        } else {
            min = {std::min(min.x, low[0]), std::min(min.y, low[1]), std::min(min.z, low[2])};
            max = {std::max(max.x, high[0]), std::max(max.y, high[1]), std::max(max.z, high[2])};
        }
    }
    return true;
}

void MeshSkinned::UpdateFrames(Platform::Matrix4& world) {
    // world is corrected even when there is no root, so the caller always gets the corrected
    // matrix back.
    world = Platform::Multiply(Correction(), world);
    if (!root) return;
    // Setting the root's local matrix to identity makes its combined matrix exactly the corrected
    // world.
    root->transformation = Platform::IdentityMatrix();
    Pose(root.get(), world);
}

void MeshSkinned::Pose(Platform::Frame* frame, const Platform::Matrix4& parent) {
    for (; frame; frame = frame->sibling.get()) {
        // Computes local × parent in place, so afterwards a frame holds its model-to-world matrix
        // and its children combine against that. Posing again without RestoreBindPose would
        // multiply the world in a second time.
        frame->transformation = Platform::Multiply(frame->transformation, parent);
        Pose(frame->firstChild.get(), frame->transformation);
    }
}

const std::vector<Platform::Matrix4>& MeshSkinned::BuildBonePalette(int container,
                                                                    int combination) {
    // An out-of-range container or combination returns the palette unchanged.
    if (container < 0 || container >= GetNumContainers()) return palette;
    const Platform::MeshContainer& mesh = *containers[container];
    if (combination < 0 || combination >= static_cast<int>(mesh.boneCombinations.size()))
        return palette;
    const auto& ids = mesh.boneCombinations[combination].boneIds;
    // Slot i takes bone ids[i], up to the smallest of the bone count, id count and palette size.
    // For example, ids {3, kNoBone, 7} set slot 0 from bone 3, leave slot 1 as it was, and set
    // slot 2 from bone 7.
    for (size_t i = 0; i < mesh.bones.size() && i < ids.size() && i < palette.size(); ++i) {
        uint32_t b = ids[i];
        if (b == Platform::kNoBone || b >= mesh.bones.size()) continue;
        palette[i] = Platform::Multiply(mesh.bones[b].offset, *boneMatrices[container][b]);
    }
    return palette;
}

void MeshSkinned::RestoreBindPose() {
    for (auto& [frame, local] : bindPose) frame->transformation = local;
}

// Gives the same product as one palette entry, for a single bone, without touching the palette.
// Bad indices give identity.
Platform::Matrix4 MeshSkinned::GetBoneMatrix(int container, int bone) const {
    if (container < 0 || container >= GetNumContainers()) return Platform::IdentityMatrix();
    const Platform::MeshContainer& mesh = *containers[container];
    if (bone < 0 || bone >= static_cast<int>(mesh.bones.size())) return Platform::IdentityMatrix();
    return Platform::Multiply(mesh.bones[bone].offset, *boneMatrices[container][bone]);
}

int MeshSkinned::FindBone(int container, const std::string& name) const {
    if (container < 0 || container >= GetNumContainers()) return -1;
    const auto& bones = containers[container]->bones;
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// bindPose and boneMatrices hold pointers into root's frames, so they are cleared before root is
// freed. min and max are left as they are.
void MeshSkinned::Release() {
    bindPose.clear();
    controller.reset();
    containers.clear();
    boneMatrices.clear();
    root.reset();
    palette.clear();
}

std::shared_ptr<MeshSkinned> CreateMeshSkinned(D3D9Core& core, const std::string& file,
                                               int channelCount) {
    std::unique_ptr<Platform::Frame> root;
    std::shared_ptr<Platform::AnimationController> loaded;
    // A negative count is rejected before the unsigned cast. The loader is asked for twice the
    // count, so 3 channels become 6.
    if (channelCount < 0 ||
        Platform::Failed(Platform::LoadHierarchyFromX(
            file, core.GetDevice(), 2u * static_cast<unsigned>(channelCount), root, loaded))) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "D3D9Core::CreateMeshSkinned: Mesh could not be created??");
        return nullptr;
    }
    auto mesh = std::make_shared<MeshSkinned>();
    // The controller gets the animation loaded with the hierarchy together with the caller's
    // channel count.
    mesh->Setup(std::move(root), std::make_unique<AnimationController>(loaded, channelCount));
    return mesh;
}

}  // namespace Gfx
