#pragma once
// The quads of one particle system: each drawn frame the live particles are
// written into the shared particle buffer model as camera-facing quads (the
// vertex shader expands the corners) and drawn as one range per pass, with
// the state's technique and "_BlendAdd" or "_BlendModulate" appended.
#include <cstdint>
#include <memory>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_particles.h"

namespace Gfx {

// One corner of a particle quad: 16 floats, the particle vertex layout.
struct ParticleVertex {
    float corner[3];
    float colour[4];
    float uv[2];
    float rotation[2];  // cos, sin
    float centre[3];
    float size[2];
};
static_assert(sizeof(ParticleVertex) == 64, "particle vertices are 64 bytes");

class DrawObjPSys : public IDrawObj {
public:
    static constexpr const char* kBlendAddSuffix = "_BlendAdd";
    static constexpr const char* kBlendModulateSuffix = "_BlendModulate";

    DrawObjPSys(const GfxState& state, bool billboarded);

    void Draw(Platform::DevicePtr device) override;

    // The quads of this frame: every particle at full detail, else one in
    // the level's draw count at the level's scale. At most maxQuads are
    // written. True when at least one was.
    bool BuildQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices,
                    size_t maxQuads) const;
    // The same quads added after those already in the lists, their centres
    // moved by offset; the number of quads added.
    size_t AppendQuads(std::vector<ParticleVertex>& vertices, std::vector<uint16_t>& indices,
                       size_t maxQuads, const Geometry::Vector3& offset) const;
    // Writes the quads into the model's buffers; the range to draw is kept.
    bool FillQuads();

    // Quads the particle buffer model holds at once; 0 for another model.
    static size_t QuadCapacity(const IModel* model);
    // Writes quads into the particle buffer model; first and count give the
    // range to draw. False when there is nothing to write or no such buffer.
    static bool WriteQuads(IModel* model, const std::vector<ParticleVertex>& vertices,
                           const std::vector<uint16_t>& indices, uint32_t& first, uint32_t& count);
    // Draws a written range with the top state, this object's world matrix
    // and the technique, one range per pass.
    void DrawQuads(const std::string& technique, uint32_t first, uint32_t count,
                   Platform::DevicePtr device);

    void SetParticles(std::shared_ptr<const ParticleList> list) { particles = std::move(list); }
    void SetBlendMode(ParticleBlend mode) { blendMode = mode; }
    ParticleBlend GetBlendMode() const { return blendMode; }
    void SetFullDetail(bool value) { fullDetail = value; }
    void SetLodLevel(const ParticleLodLevel& level) { lodLevel = level; }
    const ParticleLodLevel& GetLodLevel() const { return lodLevel; }
    bool IsBillboarded() const { return billboarded; }
    uint32_t GetFirstPrimitive() const { return firstPrimitive; }
    uint32_t GetPrimitiveCount() const { return primitiveCount; }
    // The technique the top state is drawn with.
    std::string BlendTechnique() const;

private:
    uint32_t firstPrimitive = 0;
    uint32_t primitiveCount = 0;
    ParticleBlend blendMode = ParticleBlend::Add;
    bool fullDetail = false;
    bool billboarded = true;
    ParticleLodLevel lodLevel;
    std::shared_ptr<const ParticleList> particles;
    std::vector<ParticleVertex> vertexScratch;
    std::vector<uint16_t> indexScratch;
};

}  // namespace Gfx
