/*
 * Turns a shared list of particles into camera-facing quads in a shared buffer model and draws
 * them. BuildQuads or AppendQuads lay out four corner vertices and six indices per particle. The
 * level of detail thins and scales them unless full detail is set. WriteQuads fills both buffers
 * and returns the primitive range. DrawQuads applies the top state with the blend technique and
 * draws that range once per pass. Draw chains these through FillQuads each time it is called.
 */
#include "Gfx/gfx_drawobjpsys.h"

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_model.h"
#include "Gfx/gfx_stateman.h"

namespace Gfx {

namespace {

struct Corner {
    float x, y, u, v;
};
// Quad corners in order top-left, top-right, bottom-left, bottom-right, with their texture
// coordinates.
constexpr Corner kCorners[4] = {
    {-0.1f, 0.1f, 0.0f, 0.0f},
    {0.1f, 0.1f, 1.0f, 0.0f},
    {-0.1f, -0.1f, 0.0f, 1.0f},
    {0.1f, -0.1f, 1.0f, 1.0f},
};

}  // namespace

DrawObjPSys::DrawObjPSys(const GfxState& state, bool billboarded)
    : IDrawObj(0, Geometry::Vector3{}, Geometry::IdentityQuaternion, Geometry::Vector3{1, 1, 1},
               state),
      billboarded(billboarded) {}

std::string DrawObjPSys::BlendTechnique() const {
    // Example: technique "Smoke" in Add mode gives "Smoke_BlendAdd".
    return TopState().technique +
           (blendMode == ParticleBlend::Add ? kBlendAddSuffix : kBlendModulateSuffix);
}

size_t DrawObjPSys::AppendQuads(std::vector<ParticleVertex>& vertices,
                                std::vector<uint16_t>& indices, size_t maxQuads,
                                const Geometry::Vector3& offset) const {
    if (!particles) return 0;
    // A level without a positive draw count would draw nothing (or divide by 0).
    const uint32_t drawCount = static_cast<uint32_t>(std::max(1, lodLevel.drawCount));
    const float scale = fullDetail ? 1.0f : static_cast<float>(lodLevel.particleScale);
    // New quads are numbered after those already in the lists, so their indices point past the
    // existing vertices.
    const size_t firstQuad = vertices.size() / 4;
    size_t quads = 0;
    for (const ParticlePtr& particle : *particles) {
        if (quads >= maxQuads) break;
        // Example: a draw count of 3 keeps particles with index 0, 3, 6 and so on.
        if (!fullDetail && particle->index % drawCount != 0) continue;
        // Rotation is computed once per particle and shared by its four corners.
        const float c = std::cos(particle->rotation);
        const float s = std::sin(particle->rotation);
        for (const Corner& corner : kCorners) {
            ParticleVertex v{
                {corner.x, corner.y, 0.0f},
                {particle->colour.x, particle->colour.y, particle->colour.z, particle->colour.w},
                {corner.u, corner.v},
                {c, s},
                {particle->position.x + offset.x, particle->position.y + offset.y,
                 particle->position.z + offset.z},
                {particle->scale.x * scale, particle->scale.y * scale}};
            vertices.push_back(v);
        }
        const uint16_t b = static_cast<uint16_t>(4 * (firstQuad + quads));
        // Two triangles, (TL, BL, TR) and (TR, BL, BR). Example: the third quad in the lists has b
        // = 8 and gives 8,10,9,9,10,11.
        for (uint16_t i : {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 2),
                           uint16_t(b + 3)}) {
            indices.push_back(i);
        }
        ++quads;
    }
    return quads;
}

bool DrawObjPSys::BuildQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices,
                             size_t maxQuads) const {
    vertices.clear();
    indices.clear();
    return AppendQuads(vertices, indices, maxQuads, Geometry::Vector3{}) > 0;
}

size_t DrawObjPSys::QuadCapacity(const IModel* model) {
    const auto* buffers = dynamic_cast<const ModelIVBuffer*>(model);
    const std::shared_ptr<IndexBuffer> indexBuffer = buffers ? buffers->GetIndexBuffer() : nullptr;
    if (!indexBuffer || !indexBuffer->vertexBuffer) return 0;
    // Never more quads than both buffers hold at once.
    return std::min<size_t>(indexBuffer->vertexBuffer->capacity / 4, indexBuffer->indexCount / 6);
}

bool DrawObjPSys::WriteQuads(IModel* model, const std::vector<ParticleVertex>& vertices,
                             const std::vector<uint16_t>& indices, uint32_t& first,
                             uint32_t& count) {
    first = 0;
    count = 0;
    auto* buffers = dynamic_cast<ModelIVBuffer*>(model);
    const std::shared_ptr<IndexBuffer> indexBuffer = buffers ? buffers->GetIndexBuffer() : nullptr;
    if (vertices.empty() || !indexBuffer || !indexBuffer->vertexBuffer) return false;
    VertexBuffer& vertexBuffer = *indexBuffer->vertexBuffer;
    // Two triangles per four vertices: 10 quads give 40 vertices and 20 primitives.
    const int primitives = static_cast<int>(vertices.size() / 2);
    const int position =
        vertexBuffer.Fill(vertices.data(), static_cast<unsigned>(vertices.size()), primitives);
    // Doubling the primitive position gives the vertex position, at two vertices per primitive.
    indexBuffer->baseVertex = static_cast<uint16_t>(2 * position);
    // Indices wrap with the vertices: both advance by the same primitives.
    indexBuffer->fillPosition = position;
    first = static_cast<uint32_t>(indexBuffer->Fill(indices, primitives));
    count = static_cast<uint32_t>(primitives);
    return true;
}

bool DrawObjPSys::FillQuads() {
    // Zeroed first, so after a failed fill the range getters read zero.
    firstPrimitive = 0;
    primitiveCount = 0;
    IModel* model = TopState().model.get();
    const size_t maxQuads = QuadCapacity(model);
    if (maxQuads == 0 || !BuildQuads(vertexScratch, indexScratch, maxQuads)) return false;
    return WriteQuads(model, vertexScratch, indexScratch, firstPrimitive, primitiveCount);
}

void DrawObjPSys::DrawQuads(const std::string& technique, uint32_t first, uint32_t count,
                            Platform::DevicePtr device) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    const GfxState& state = TopState();
    if (!stateMan || !state.effect || !state.model) return;
    stateMan->ApplyState(state, technique);
    SetPerObjectParameters(*stateMan);
    const int passes = CurrentPassCount(state.effect);
    for (int pass = 0; pass < passes; ++pass) {
        stateMan->BeginState(pass);
        // first counts primitives; three indices each gives the start. Example: first 20 starts at
        // index 60.
        state.model->DrawRange(3 * first, count, device);
    }
}

void DrawObjPSys::Draw(Platform::DevicePtr device) {
    GfxEngine* engine = GfxEngine::Instance();
    const GfxState& state = TopState();
    // Checked before FillQuads, so the shared buffer is not written for a frame that cannot be
    // drawn.
    if (!engine || !engine->GetStateMan() || !state.effect || !state.model) return;
    if (!FillQuads()) return;
    DrawQuads(BlendTechnique(), firstPrimitive, primitiveCount, device);
}

}  // namespace Gfx
