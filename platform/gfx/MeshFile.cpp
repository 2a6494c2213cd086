// .x files through assimp, converted back to the left-handed layout the
// files are written in (positions, winding and texture rows as authored).
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstring>

#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/Mesh.h"

namespace Platform {

namespace {

// Each vertex is 32 bytes: a float3 position at offset 0, a float3 normal at 12 and a float2
// texture coordinate at 24, matching the floats packed in Gather.
const VertexElement kMeshElements[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclMethod::Default, DeclUsage::Normal, 0},
    {0, 24, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
};
constexpr unsigned kMeshStride = 32;

struct Gathered {
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
};

// Walks the node tree depth first and appends every referenced mesh to one shared buffer set, so
// meshes used by several nodes are emitted once per use.
void Gather(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, Gathered& out) {
    aiMatrix4x4 transform = parent * node->mTransformation;
    aiMatrix3x3 normalTransform(transform);
    // Inverse-transpose of the upper 3x3, so that normals stay perpendicular to surfaces under
    // non-uniform scale.
    normalTransform.Inverse().Transpose();
    for (unsigned m = 0; m < node->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
        // Offset that turns this mesh's local indices into indices of the joined buffer: after a
        // first mesh of 10 vertices, size() is 320 bytes, base is 10, and local index 0 becomes
        // 10.
        uint32_t base = static_cast<uint32_t>(out.vertices.size() / kMeshStride);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p = transform * mesh->mVertices[v];
            // A mesh without normals gets zero normals, and one without a first texture channel
            // gets (0,0), so the layout stays fixed.
            aiVector3D n = mesh->HasNormals() ? normalTransform * mesh->mNormals[v] : aiVector3D();
            if (mesh->HasNormals()) n.NormalizeSafe();
            float uv[2] = {0.0f, 0.0f};
            if (mesh->HasTextureCoords(0)) {
                uv[0] = mesh->mTextureCoords[0][v].x;
                uv[1] = mesh->mTextureCoords[0][v].y;
            }
            float vertex[8] = {p.x, p.y, p.z, n.x, n.y, n.z, uv[0], uv[1]};
            const auto* bytes = reinterpret_cast<const uint8_t*>(vertex);
            out.vertices.insert(out.vertices.end(), bytes, bytes + kMeshStride);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // Points and lines are skipped together with their attribute, keeping exactly one
            // attribute per emitted triangle.
            if (face.mNumIndices != 3) continue;
            for (int k = 0; k < 3; ++k) out.indices.push_back(base + face.mIndices[k]);
            out.attributes.push_back(mesh->mMaterialIndex);
        }
    }
    // Children receive the accumulated transform, so every vertex ends up in root space.
    for (unsigned c = 0; c < node->mNumChildren; ++c)
        Gather(scene, node->mChildren[c], transform, out);
}

}  // namespace

Result LoadMeshFromX(const std::string& file, unsigned options, const DevicePtr& device,
                     std::vector<uint32_t>* adjacency, std::shared_ptr<DeviceMesh>& out,
                     std::string* error) {
    // Cleared first so that `out` is empty on every failure path.
    out.reset();
    if (!device) return Result::InvalidCall;
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                    aiProcess_ConvertToLeftHanded | aiProcess_SortByPType);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        if (error) *error = importer.GetErrorString();
        return Result::Fail;
    }
    return MeshFromScene(*scene, file, options, device, adjacency, out, error);
}

Result MeshFromScene(const aiScene& scene, const std::string& file, unsigned options,
                     const DevicePtr& device, std::vector<uint32_t>* adjacency,
                     std::shared_ptr<DeviceMesh>& out, std::string* error) {
    out.reset();
    if (!device || scene.mRootNode == nullptr) return Result::InvalidCall;
    Gathered gathered;
    // Starts from the identity matrix, which aiMatrix4x4's default constructor gives.
    Gather(&scene, scene.mRootNode, aiMatrix4x4(), gathered);
    if (gathered.indices.empty()) {
        if (error) *error = file + " holds no triangles";
        return Result::Fail;
    }
    std::vector<VertexElement> elements(std::begin(kMeshElements), std::end(kMeshElements));
    std::shared_ptr<DeviceMesh> mesh;
    Result r = DeviceMesh::Create(device, options, elements, gathered.vertices, gathered.indices,
                                  gathered.attributes, mesh);
    if (Failed(r)) {
        if (error) *error = file + " could not be turned into a mesh";
        return r;
    }
    if (adjacency) {
        // Prefilled with kNoAdjacentFace, three per face; epsilon 0 treats only exactly equal
        // positions as one vertex.
        adjacency->assign(mesh->GetNumFaces() * 3, kNoAdjacentFace);
        mesh->GenerateAdjacency(0.0f, adjacency->data());
    }
    out = mesh;
    return Result::Ok;
}

}  // namespace Platform
