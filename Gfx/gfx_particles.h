#pragma once
// The records of the particle engine: one particle, the template a particle
// system is made from (Config/Graphics/ParticleSystems.ini) and one detail
// level of the particle manager.
#include <cstdint>
#include <memory>
#include <vector>

#include "Gfx/gfx_gfxstate.h"
#include "util/GeometryVector.h"
#include "util/Rand.h"

namespace Gfx {

using FloatSource = std::shared_ptr<Utility::Implementation::IRandImpl<float>>;

struct Particle {
    uint32_t index = 0;
    bool permanent = false;
    float life = 0.0f;
    float age = 0.0f;
    Geometry::Vector3 position;
    Geometry::Vector3 direction;
    Geometry::Vector2 scale{1.0f, 1.0f};
    Geometry::Vector2 scaleChange;
    float rotation = 0.0f;
    float rotationSpeed = 0.0f;
    float rotationSpeedChange = 0.0f;
    float speed = 0.0f;
    float speedChange = 0.0f;
    Geometry::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    Geometry::Vector4 colourChange;

    void Reset() { *this = Particle(); }
    // Speed first, then position (less the offset), rotation, scale and colour.
    void Update(float dt, const Geometry::Vector3& offset);
};

using ParticlePtr = std::shared_ptr<Particle>;
using ParticleList = std::vector<ParticlePtr>;

enum class SpawnMethod : int32_t { Once = 0, Continuous = 1, Permanent = 2 };
enum class ParticleBlend : int32_t { Add = 0, Modulate = 1 };
enum class ParticleKind : int32_t { None = -1, Point = 0, Field = 1, Cone = 2, Circle = 3 };
enum class FieldType : int32_t { None = 0, Line = 1, Square = 2, Cube = 3 };

struct ParticleSystemData {
    ParticleSystemData();

    int32_t id = 0;
    uint32_t particleCount = 0;
    SpawnMethod spawnMethod = SpawnMethod::Once;
    bool permanentParticles = false;
    Geometry::Vector3 centre;
    float spawnRate = 0.0f;
    ParticleBlend blendMode = ParticleBlend::Modulate;
    GfxState state;
    float minAngle = 0.0f, maxAngle = 0.0f;
    float minLife = 0.0f, maxLife = 0.0f;
    Geometry::Vector2 startScale{1.0f, 1.0f};
    Geometry::Vector2 endScale{1.0f, 1.0f};
    Geometry::Vector4 minColour{1.0f, 1.0f, 1.0f, 1.0f};
    Geometry::Vector4 maxColour{1.0f, 1.0f, 1.0f, 1.0f};
    Geometry::Vector4 endColour{1.0f, 1.0f, 1.0f, 0.0f};
    float minSpeed = 0.0f, maxSpeed = 0.0f, endSpeed = 0.0f;
    float minRotSpeed = 0.0f, maxRotSpeed = 0.0f, endRotSpeed = 0.0f;
    bool followSystem = true;
    bool billboarded = true;
    ParticleKind kind = ParticleKind::None;
    FieldType fieldType = FieldType::None;
    float radius = 0.0f;
    float innerAngle = 0.0f;
    bool evenSpaced = true;
    // Shared by the template and every system made from it: one sequence.
    FloatSource random;
};

// Particles of a system at this level: one in drawCount is drawn, particleScale
// times its size.
struct ParticleLodLevel {
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    int32_t particleScale = 1;
    int32_t drawCount = 1;
};

}  // namespace Gfx
