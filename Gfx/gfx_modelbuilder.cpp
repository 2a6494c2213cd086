/*
 * Builds models for the MODELS_ entries and registers them with the asset states by tag. ConnectTo
 * plugs the five builders into the AssetTargets hooks, so the level loader calls them as it reads.
 * Each builder creates its buffers through D3D9Core and returns when a creation fails. Meshes are
 * boxed from their own extents, the particle buffer is sized from a quad count, and the box is
 * built from a fixed cube. The instancing builder reads back an earlier static model's geometry
 * and repeats it, storing a copy index in each vertex.
 */
#include "Gfx/gfx_modelbuilder.h"

#include <cstring>
#include <vector>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_meshskinned.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_vertexdecls.h"
#include "util/HtmlLog.h"

namespace Gfx {

namespace {

// Matches the 32-byte position/normal/texture layout that ModelMesh::GetVertices reads back, so
// the read-back data is cast to this type.
struct StaticVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(StaticVertex) == 32, "static layout");

// The static layout plus one float naming the copy a vertex belongs to, giving 36 bytes to match
// the instanced vertex buffer's stride.
struct InstancedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float copy;
};
static_assert(sizeof(InstancedVertex) == 36, "instanced layout");

// One face of the box: its outward normal and four corners, listed in the same order as the four
// UV corners in LoadBoxModel.
struct BoxFace {
    float normal[3];
    float corners[4][3];
};

// A cube from -5 to 5 on each axis, 10 units wide. Each face's corners form a 2×2 grid matched to
// the UVs (0,0), (t,0), (0,t), (t,t).
const BoxFace kBoxFaces[6] = {
    {{0, 0, 1}, {{-5, 5, 5}, {5, 5, 5}, {-5, -5, 5}, {5, -5, 5}}},
    {{1, 0, 0}, {{5, 5, 5}, {5, 5, -5}, {5, -5, 5}, {5, -5, -5}}},
    {{0, 0, -1}, {{5, 5, -5}, {-5, 5, -5}, {5, -5, -5}, {-5, -5, -5}}},
    {{-1, 0, 0}, {{-5, 5, -5}, {-5, 5, 5}, {-5, -5, -5}, {-5, -5, 5}}},
    {{0, 1, 0}, {{-5, 5, -5}, {5, 5, -5}, {-5, 5, 5}, {5, 5, 5}}},
    {{0, -1, 0}, {{-5, -5, 5}, {5, -5, 5}, {-5, -5, -5}, {5, -5, -5}}},
};

}  // namespace

// Centres the box on the origin: min is scaled per axis, max mirrors it, and the radius is the
// full diagonal length. For example, a scaled min of (-2,-3,-6) gives a max of (2,3,6) and a
// radius of length(4,6,12) = 14.
BoundingBox ScaledDefaultBox(const Geometry::Vector3& scale) {
    BoundingBox box;
    box.min = Geometry::Vector3{box.min.x * scale.x, box.min.y * scale.y, box.min.z * scale.z};
    box.max = Geometry::Vector3{-box.min.x, -box.min.y, -box.min.z};
    box.radius = Geometry::Length(
        Geometry::Vector3{box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
    return box;
}

void ModelBuilder::LoadModelMesh(const std::string& file, int tag) {
    auto mesh = core.CreateMesh(file);
    if (!mesh) return;
    // The scale is half the mesh's extent per axis, so a mesh spanning 0 to 4 in x gives 2.
    Geometry::Vector3 half{(mesh->max.x - mesh->min.x) * 0.5f, (mesh->max.y - mesh->min.y) * 0.5f,
                           (mesh->max.z - mesh->min.z) * 0.5f};
    states.LoadModelMesh(tag, ScaledDefaultBox(half), mesh);
}

void ModelBuilder::LoadModelMeshSkinned(const std::string& file, int channelCount, int tag) {
    auto mesh = CreateMeshSkinned(core, file, channelCount);
    if (!mesh) return;
    Geometry::Vector3 half{(mesh->max.x - mesh->min.x) * 0.5f, (mesh->max.y - mesh->min.y) * 0.5f,
                           (mesh->max.z - mesh->min.z) * 0.5f};
    states.LoadModelMeshSkinned(tag, ScaledDefaultBox(half), mesh);
}

void ModelBuilder::LoadModelIV(int quadCount, int tag) {
    if (quadCount <= 0) return;
    // Uses four vertices and six indices per quad, 64-byte vertices and dynamic buffers. For
    // example, 100 quads give 400 vertices and 600 indices, and nothing is filled here.
    auto vertices = core.CreateVertexBuffer(4 * quadCount, VertexDeclParticle, 64,
                                            Platform::PrimitiveType::TriangleList, true);
    if (!vertices) return;
    auto indices = core.CreateIndexBuffer(6 * quadCount, vertices, true);
    if (!indices) return;
    // Registered with a default-constructed box.
    states.LoadModelIV(tag, BoundingBox(), indices);
}

void ModelBuilder::LoadBoxModel(float textureRepeat, int tag) {
    const float t = textureRepeat;
    // t tiles the texture t times across each face, so 2 repeats it twice in each direction.
    const float uvs[4][2] = {{0, 0}, {t, 0}, {0, t}, {t, t}};
    std::vector<StaticVertex> vertices;
    std::vector<uint16_t> indices;
    for (int f = 0; f < 6; ++f) {
        const BoxFace& face = kBoxFaces[f];
        for (int c = 0; c < 4; ++c) {
            StaticVertex v;
            std::memcpy(v.position, face.corners[c], sizeof(v.position));
            std::memcpy(v.normal, face.normal, sizeof(v.normal));
            std::memcpy(v.uv, uvs[c], sizeof(v.uv));
            vertices.push_back(v);
        }
        const uint16_t b = static_cast<uint16_t>(4 * f);
        // Two triangles per face share corners 1 and 2. For face 1 (b = 4) the indices are 4,6,5
        // and 6,7,5.
        for (uint16_t i : {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3),
                           uint16_t(b + 1)})
            indices.push_back(i);
    }
    auto vertexBuffer = core.CreateVertexBuffer(24, VertexDeclBox, 32,
                                                Platform::PrimitiveType::TriangleList, false);
    if (!vertexBuffer) return;
    // 12 is the primitive count, 6 faces × 2 triangles, just as 36 indices is 6 faces × 6.
    vertexBuffer->Fill(vertices.data(), static_cast<unsigned>(vertices.size()), 12);
    auto indexBuffer = core.CreateIndexBuffer(36, vertexBuffer, false);
    if (!indexBuffer) return;
    indexBuffer->Fill(indices, 12);
    states.LoadModelIV(tag, ScaledDefaultBox(Geometry::Vector3{10, 10, 10}), indexBuffer);
}

void ModelBuilder::LoadInstanceModel(int sourceTag, int copies, int tag) {
    std::shared_ptr<IModel> source;
    // A model must already be registered under sourceTag, and only models that support read-back
    // get past GetVertices; the IModel default gives false.
    if (!states.RequestModel(sourceTag, source) || !source || copies <= 0) return;
    void* vertexData = nullptr;
    unsigned n = 0;
    if (!source->GetVertices(vertexData, n)) {
        Utility::GfxLog().Write(
            Utility::LOG_WARNING,
            "GfxEngine::LoadInstanceModel: Could not get vertices from model %i", tag);
        return;
    }
    uint16_t* indexData = nullptr;
    unsigned m = 0;
    if (!source->GetIndices(indexData, m)) {
        // Vertices are unlocked here because this early return skips the unlock further down.
        source->UnlockVertices();
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "GfxEngine::LoadInstanceModel: Could not get indices from model %i",
                                tag);
        return;
    }
    const auto* sourceVertices = static_cast<const StaticVertex*>(vertexData);
    std::vector<InstancedVertex> vertices;
    std::vector<uint16_t> indices;
    // For example, a source of 24 vertices and 36 indices with 3 copies gives 72 vertices and 108
    // indices.
    vertices.reserve(size_t(n) * copies);
    indices.reserve(size_t(m) * copies);
    for (int k = 0; k < copies; ++k) {
        for (unsigned i = 0; i < n; ++i) {
            InstancedVertex v;
            std::memcpy(v.position, sourceVertices[i].position, sizeof(v.position));
            std::memcpy(v.normal, sourceVertices[i].normal, sizeof(v.normal));
            std::memcpy(v.uv, sourceVertices[i].uv, sizeof(v.uv));
            v.copy = static_cast<float>(k);
            vertices.push_back(v);
        }
        for (unsigned i = 0; i < m; ++i)
            indices.push_back(static_cast<uint16_t>(indexData[i] + unsigned(k) * n));
    }
    // The source's buffers are released once all copies are built, before any new buffer is made.
    source->UnlockIndices();
    source->UnlockVertices();
    // Both Fill calls receive the primitive count of one copy, m / 3 triangles.
    const int primitives = static_cast<int>(m / 3);
    auto vertexBuffer = core.CreateVertexBuffer(n * copies, VertexDeclInstanced, 36,
                                                Platform::PrimitiveType::TriangleList, false);
    if (!vertexBuffer) return;
    vertexBuffer->Fill(vertices.data(), static_cast<unsigned>(vertices.size()), primitives);
    auto indexBuffer = core.CreateIndexBuffer(m * copies, vertexBuffer, false);
    if (!indexBuffer) return;
    indexBuffer->Fill(indices, primitives);
    // The per-copy index count is set only when the model the states return for tag is the one
    // built on this index buffer.
    auto model = states.LoadModelIV(tag, BoundingBox(), indexBuffer);
    if (auto* instanced = dynamic_cast<ModelIVBuffer*>(model.get()))
        if (instanced->GetIndexBuffer() == indexBuffer)
            instanced->SetIndicesPerCopy(static_cast<int>(m));
}

// The hooks capture this, so the builder must outlive every use of the targets.
void ModelBuilder::ConnectTo(AssetTargets& targets) {
    targets.loadModelMesh = [this](const std::string& file, int tag) { LoadModelMesh(file, tag); };
    targets.loadModelMeshSkinned = [this](const std::string& file, int channels, int tag) {
        LoadModelMeshSkinned(file, channels, tag);
    };
    targets.loadModelIV = [this](int quads, int tag) { LoadModelIV(quads, tag); };
    targets.loadBoxModel = [this](float repeat, int tag) { LoadBoxModel(repeat, tag); };
    targets.loadInstanceModel = [this](int source, int copies, int tag) {
        LoadInstanceModel(source, copies, tag);
    };
}

}  // namespace Gfx
