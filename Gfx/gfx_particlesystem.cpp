/*
 * Builds particle systems from a template and runs them each frame. Spawn takes records from the
 * owning manager's pool, InitParticle draws their start values and per-second changes, and each
 * kind's PlaceParticle sets where they start and which way they go. UpdateParticles moves, ages
 * and compacts the live list and gives dead records back to the manager. QueueDraw places the draw
 * object and adds it to a render queue layer. The particle list is shared with the draw object, so
 * every spawn, removal and sort shows in what is drawn. Directed kinds work out their rotation
 * once, at construction.
 */
#include "Gfx/gfx_particlesystem.h"

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjpsys.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "util/GeometryQuaternion.h"

namespace Gfx {

namespace {
// A full turn in radians, used for the angles around a circle.
constexpr float kTwoPi = 6.2831853f;
// Every data object's random source is made with this same seed.
constexpr uint32_t kRandomSeed = 7;
}  // namespace

// A simple step in time: speed changes first, then the particle moves by the new speed. Example:
// speed 2, speedChange -1, dt 0.5 gives speed 1.5 and a move of 0.75 along direction. After the
// move, offset is subtracted.
void Particle::Update(float dt, const Geometry::Vector3& offset) {
    speed += speedChange * dt;
    position =
        Geometry::Subtract(Geometry::Add(position, Geometry::Scale(direction, speed * dt)), offset);
    rotationSpeed += rotationSpeedChange * dt;
    rotation += rotationSpeed * dt;
    scale.x += scaleChange.x * dt;
    scale.y += scaleChange.y * dt;
    colour = Geometry::Vector4Add(colour, Geometry::Vector4Op(colourChange, dt));
}

// The random source is made here, so Draw falls back to the low end only when it is missing.
ParticleSystemData::ParticleSystemData() : random(Utility::CreateRandFloat(kRandomSeed)) {}

Geometry::Matrix3x3 RotationOnto(const Geometry::Vector3& axis,
                                 const Geometry::Vector3& direction) {
    // A zero direction has no rotation onto it, so no quaternion is built from it.
    if (Geometry::LengthSquared(direction) == 0.0f) return Geometry::Matrix3x3::Identity();
    return Geometry::QuaternionToMatrix(Geometry::QuatFromTwoVectors(axis, direction));
}

// The template is copied, so later edits through GetData change only this system. The system's
// position starts at the template's centre.
ParticleSystem::ParticleSystem(const ParticleSystemData& templateData, ParticleMan& owner)
    : position(templateData.centre),
      data(templateData),
      drawObject(std::make_shared<DrawObjPSys>(templateData.state, templateData.billboarded)),
      particles(std::make_shared<ParticleList>()),
      man(owner) {
    // From here on, the draw object reads the same list this system fills.
    drawObject->SetParticles(particles);
}

// Records still held go with the system; the pool only takes back the dead.
ParticleSystem::~ParticleSystem() = default;

// The test is written as !(high > low) so that equal bounds, reversed bounds and NaN all return
// low. Example: Draw(3, 3) gives 3 and uses no random draw.
float ParticleSystem::Draw(float low, float high) {
    if (!(high > low) || !data.random) return low;
    return RandomRange::Draw(data.random, low, high);
}

// A Permanent system never finishes while it is emitting, because its spawnedCount drops each time
// a particle dies.
bool ParticleSystem::IsFinished() const {
    if (!particles->empty()) return false;
    if (!emitting) return true;
    return spawnedCount >= data.particleCount && data.spawnMethod != SpawnMethod::Permanent;
}

// UpdateParticles calls this only while spawnedCount < particleCount. For Once, that means the
// whole count arrives in the first call. For a rate, count is not capped, so spawnedCount can pass
// particleCount within one frame.
void ParticleSystem::Spawn(float dt) {
    uint32_t count = 0;
    switch (data.spawnMethod) {
        case SpawnMethod::Once:
            count = data.particleCount;
            break;
        case SpawnMethod::Continuous:
        case SpawnMethod::Permanent: {
            // The fraction of a particle left over is carried to the next frame.
            const float wanted = data.spawnRate * dt + spawnRemainder;
            // A negative wanted value, from a negative rate or dt, gives zero spawns and clears
            // the remainder. Example: rate 10 and dt 0.016 add 0.16 per frame; on the seventh
            // frame wanted is 1.12, so one particle spawns and 0.12 is carried on.
            const float whole = std::max(0.0f, std::trunc(wanted));
            spawnRemainder = std::max(0.0f, wanted - whole);
            count = static_cast<uint32_t>(whole);
            break;
        }
    }
    // Counted before the loop, so the full count is recorded even when spawning stops early.
    spawnedCount += count;
    for (uint32_t i = 0; i < count; ++i) {
        ParticlePtr particle = man.GetParticle();
        InitParticle(*particle);
        PlaceParticle(*particle);
        // The direction is made unit length here, so speed alone sets how far a particle moves
        // each second.
        Geometry::TryNormalize(particle->direction);
        // Indices rise with each spawn in this system and are never reused by it.
        particle->index = nextParticleIndex++;
        particles->push_back(std::move(particle));
    }
}

void ParticleSystem::InitParticle(Particle& p) {
    p.life = Draw(data.minLife, data.maxLife);
    p.colour.x = Draw(data.minColour.x, data.maxColour.x);
    p.colour.y = Draw(data.minColour.y, data.maxColour.y);
    p.colour.z = Draw(data.minColour.z, data.maxColour.z);
    p.colour.w = Draw(data.minColour.w, data.maxColour.w);
    p.speed = Draw(data.minSpeed, data.maxSpeed);
    p.rotationSpeed = Draw(data.minRotSpeed, data.maxRotSpeed);
    p.rotation = Draw(data.minAngle, data.maxAngle);
    p.scale = data.startScale;
    p.permanent = data.permanentParticles;
    // A particle without a positive life dies on its first update and keeps
    // its start values until then.
    if (p.permanent || !(p.life > 0.0f)) return;
    // The changes are per second and sized so that each value reaches its end value when age
    // equals life. Example: drawn speed 4, endSpeed 0 and life 2 give speedChange -2. Scale always
    // starts at startScale, so only its change depends on life.
    const float k = 1.0f / p.life;
    p.rotationSpeedChange = k * (data.endRotSpeed - p.rotationSpeed);
    p.speedChange = k * (data.endSpeed - p.speed);
    p.colourChange = Geometry::Vector4Op(Geometry::Vector4Subtract(data.endColour, p.colour), k);
    p.scaleChange =
        Geometry::Vector2Scale(Geometry::Vector2Subtract(data.endScale, data.startScale), k);
}

// Spawning comes first, so new particles get their first move in the same frame.
float ParticleSystem::UpdateParticles(float dt, const Geometry::Vector3& displacement) {
    if (emitting && spawnedCount < data.particleCount) Spawn(dt);
    // With followSystem set, particles keep their place relative to the system. Otherwise the
    // system's displacement is taken back out of them, so they stay where they were in the world.
    const Geometry::Vector3 offset = data.followSystem ? Geometry::ZeroVector : displacement;
    float farthest = 0.0f;
    ParticleList& list = *particles;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        ParticlePtr& particle = list[i];
        // Age is added after the check. A particle with life 0 therefore fails on its first
        // update, since 0 < 0 is false.
        if (particle->age < particle->life || particle->permanent) {
            particle->Update(dt, offset);
            // Measured after the move but before any behaviour runs.
            farthest = std::max(farthest, Geometry::LengthSquared(particle->position));
            for (const ParticleBehaviour& behaviour : behaviours) behaviour(*particle, dt);
            particle->age += dt;
            // Survivors are moved down in place, so the list keeps its order without a second
            // pass.
            if (kept != i) list[kept] = std::move(particle);
            ++kept;
        } else {
            // Lowering the count lets Spawn replace the dead particle, which keeps a Permanent
            // system near particleCount live particles.
            if (data.spawnMethod == SpawnMethod::Permanent && spawnedCount > 0) --spawnedCount;
            man.ReleaseParticle(std::move(particle));
        }
    }
    // Drops the moved-from slots at the tail.
    list.resize(kept);
    return farthest;
}

// A bubble sort with an early exit. It keeps equal depths in their order, and a list that is
// already sorted costs one pass. Depth is measured along the view direction from the eye, using
// the particle's position plus drawPosition.
void ParticleSystem::SortParticles(const Geometry::Vector3& drawPosition, const Camera& camera) {
    const Geometry::Vector3 eye = camera.GetEye();
    const Geometry::Vector3 view = Geometry::NegateVector3(camera.GetBack());
    const auto depth = [&](const Particle& p) {
        return Geometry::Dot(Geometry::Subtract(Geometry::Add(p.position, drawPosition), eye),
                             view);
    };
    ParticleList& list = *particles;
    for (size_t pass = 0; pass + 1 < list.size(); ++pass) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < list.size() - pass; ++i) {
            // Greater depth moves forward, so the farthest particle is drawn first.
            if (depth(*list[i + 1]) > depth(*list[i])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void ParticleSystem::QueueDraw(const Geometry::Vector3& effectPosition,
                               const ParticleDrawContext& context) {
    const Geometry::Vector3 drawPosition = Geometry::Add(position, effectPosition);
    // Only Modulate blending needs back-to-front order, and sorting needs a camera.
    if (data.blendMode == ParticleBlend::Modulate && context.camera) {
        SortParticles(drawPosition, *context.camera);
    }
    drawObject->SetPosition(drawPosition);
    if (context.man) {
        // Without a camera the distance is 0 when the level of detail is chosen.
        const float distance =
            context.camera
                ? Geometry::Length(Geometry::Subtract(context.camera->GetEye(), drawPosition))
                : 0.0f;
        drawObject->SetLodLevel(context.man->FindLodLevel(distance));
    }
    // A system that is not culled is also drawn at full detail.
    drawObject->SetFullDetail(noCull);
    drawObject->SetBlendMode(data.blendMode);
    if (context.queue) {
        // Systems that are not culled go to the particle layer, which the queue draws after layer
        // 3.
        context.queue->Add(noCull ? RenderQueue::LAYER_PARTICLES : RenderQueue::LAYER_TRANSLUCENT,
                           drawObject);
    }
}

// Each direction component is drawn in [-1, 1). Spawn normalizes the result afterwards.
void ParticleSystemPoint::PlaceParticle(Particle& particle) {
    particle.position = position;
    particle.direction.x = Draw(-1.0f, 1.0f);
    particle.direction.y = Draw(-1.0f, 1.0f);
    particle.direction.z = Draw(-1.0f, 1.0f);
}

ParticleSystemField::ParticleSystemField(const ParticleSystemData& templateData, ParticleMan& owner)
    : ParticleSystem(templateData, owner),
      fieldType(templateData.fieldType),
      extent(templateData.radius) {}

void ParticleSystemField::PlaceParticle(Particle& particle) {
    particle.position = position;
    float* components[3] = {&particle.position.x, &particle.position.y, &particle.position.z};
    // The field type is read as the number of axes to replace, taken in order x, y, z. Example: 2
    // replaces x and y with draws in [-extent, extent) and keeps the system's z. Replaced
    // components are set around zero, not around the system's position.
    const int replaced = std::clamp(static_cast<int>(fieldType), 0, 3);
    for (int i = 0; i < replaced; ++i) {
        *components[i] = extent > 0.0f ? Draw(-extent, extent) : -extent;
    }
    // A field's particles have no direction of their own: they stay where placed.
    particle.direction = Geometry::ZeroVector;
}

// The rotation is worked out once from the direction given at construction. direction is stored as
// given, without normalizing.
ParticleSystemDirected::ParticleSystemDirected(const ParticleSystemData& templateData,
                                               ParticleMan& owner, const Geometry::Vector3& axis,
                                               const Geometry::Vector3& effectDirection)
    : ParticleSystem(templateData, owner),
      orientation(RotationOnto(axis, effectDirection)),
      direction(effectDirection) {}

// The cone's own axis is x, and its opening angle comes from innerAngle.
ParticleSystemCone::ParticleSystemCone(const ParticleSystemData& templateData, ParticleMan& owner,
                                       const Geometry::Vector3& effectDirection)
    : ParticleSystemDirected(templateData, owner, Geometry::Vector3{1, 0, 0}, effectDirection),
      coneAngle(templateData.innerAngle) {}

void ParticleSystemCone::PlaceParticle(Particle& particle) {
    // a and b are offsets in [-coneAngle/2, coneAngle/2). A cone angle of 0 gives (1, 0, 0), which
    // the rotation turns exactly onto the effect's direction.
    const float a = coneAngle > 0.0f ? Draw(0.0f, coneAngle) - coneAngle * 0.5f : 0.0f;
    const float b = coneAngle > 0.0f ? Draw(0.0f, coneAngle) - coneAngle * 0.5f : 0.0f;
    particle.direction = Geometry::TransformVector3x3(
        orientation, Geometry::Vector3{std::cos(a), std::sin(a), std::sin(b)});
    particle.position = position;
}

// The circle lies in its own xy plane, and z is turned onto the effect's direction.
ParticleSystemCircle::ParticleSystemCircle(const ParticleSystemData& templateData,
                                           ParticleMan& owner,
                                           const Geometry::Vector3& effectDirection)
    : ParticleSystemDirected(templateData, owner, Geometry::Vector3{0, 0, 1}, effectDirection),
      evenSpaced(templateData.evenSpaced),
      tilt(templateData.innerAngle),
      radius(templateData.radius) {}

void ParticleSystemCircle::PlaceParticle(Particle& particle) {
    float angle = 0.0f;
    // Example: with particleCount 4 the angles are 0, a quarter, a half and three quarters of a
    // turn, then they repeat. The counter moves only on this branch.
    if (evenSpaced && data.particleCount > 0) {
        angle = static_cast<float>(spawnCounter % data.particleCount) * kTwoPi /
                static_cast<float>(data.particleCount);
        ++spawnCounter;
    } else {
        angle = Draw(0.0f, kTwoPi);
    }
    const Geometry::Vector3 point = Geometry::TransformVector3x3(
        orientation, Geometry::Vector3{radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    // The position is the rotated point alone; the system's position is not added here.
    particle.position = point;
    // A zero radius still sends particles outward: the direction of the angle.
    const Geometry::Vector3 outward =
        radius != 0.0f ? point
                       : Geometry::TransformVector3x3(
                             orientation, Geometry::Vector3{std::cos(angle), std::sin(angle), 0});
    // tilt blends outward with the effect's direction. Tilt 0 sends particles straight outward,
    // and a quarter turn sends them along the direction. Outward has length radius, so the blend
    // shifts with the radius until Spawn normalizes it.
    particle.direction = Geometry::Add(Geometry::Scale(outward, std::cos(tilt)),
                                       Geometry::Scale(direction, std::sin(tilt)));
}

}  // namespace Gfx
