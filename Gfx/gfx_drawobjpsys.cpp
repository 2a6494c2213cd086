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
    return TopState().technique +
           (blendMode == ParticleBlend::Add ? kBlendAddSuffix : kBlendModulateSuffix);
}

bool DrawObjPSys::BuildQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices,
                             size_t maxQuads) const {
    vertices.clear();
    indices.clear();
    if (!particles) return false;
    // A level without a positive draw count would draw nothing (or divide by 0).
    const uint32_t drawCount = static_cast<uint32_t>(std::max(1, lodLevel.drawCount));
    const float scale = fullDetail ? 1.0f : static_cast<float>(lodLevel.particleScale);
    size_t quads = 0;
    for (const ParticlePtr& particle : *particles) {
        if (quads >= maxQuads) break;
        if (!fullDetail && particle->index % drawCount != 0) continue;
        const float c = std::cos(particle->rotation);
        const float s = std::sin(particle->rotation);
        for (const Corner& corner : kCorners) {
            ParticleVertex v{
                {corner.x, corner.y, 0.0f},
                {particle->colour.x, particle->colour.y, particle->colour.z, particle->colour.w},
                {corner.u, corner.v},
                {c, s},
                {particle->position.x, particle->position.y, particle->position.z},
                {particle->scale.x * scale, particle->scale.y * scale}};
            vertices.push_back(v);
        }
        const uint16_t b = static_cast<uint16_t>(4 * quads);
        for (uint16_t i : {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 2),
                           uint16_t(b + 3)}) {
            indices.push_back(i);
        }
        ++quads;
    }
    return quads > 0;
}

bool DrawObjPSys::FillQuads() {
    firstPrimitive = 0;
    primitiveCount = 0;
    auto* model = dynamic_cast<ModelIVBuffer*>(TopState().model.get());
    const std::shared_ptr<IndexBuffer> indexBuffer = model ? model->GetIndexBuffer() : nullptr;
    if (!indexBuffer || !indexBuffer->vertexBuffer) return false;
    VertexBuffer& vertexBuffer = *indexBuffer->vertexBuffer;
    // Never more quads than both buffers hold at once.
    const size_t maxQuads =
        std::min<size_t>(vertexBuffer.capacity / 4, indexBuffer->indexCount / 6);
    if (!BuildQuads(vertexScratch, indexScratch, maxQuads)) return false;
    const int primitives = static_cast<int>(vertexScratch.size() / 2);
    const int position = vertexBuffer.Fill(vertexScratch.data(),
                                           static_cast<unsigned>(vertexScratch.size()), primitives);
    indexBuffer->baseVertex = static_cast<uint16_t>(2 * position);
    // Indices wrap with the vertices: both advance by the same primitives.
    indexBuffer->fillPosition = position;
    firstPrimitive = static_cast<uint32_t>(indexBuffer->Fill(indexScratch, primitives));
    primitiveCount = static_cast<uint32_t>(primitives);
    return true;
}

void DrawObjPSys::Draw(Platform::DevicePtr device) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    const GfxState& state = TopState();
    if (!stateMan || !state.effect || !state.model) return;
    if (!FillQuads()) return;
    stateMan->ApplyState(state, BlendTechnique());
    SetPerObjectParameters(*stateMan);
    const int passes = CurrentPassCount(state.effect);
    for (int pass = 0; pass < passes; ++pass) {
        stateMan->BeginState(pass);
        state.model->DrawRange(3 * firstPrimitive, primitiveCount, device);
    }
}

}  // namespace Gfx
