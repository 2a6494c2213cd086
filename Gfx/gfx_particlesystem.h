#pragma once
// A live particle system made from a template: it spawns particles from the
// particle manager's pool, places them by its kind (point, field, cone or
// circle), moves, ages and retires them, and hands its draw object to the
// render queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Gfx/gfx_particles.h"
#include "util/GeometryMatrix.h"

namespace Gfx {

class Camera;
class DrawObjPSys;
class ParticleMan;
class RenderQueue;

// What queueing a system for drawing needs of the frame.
struct ParticleDrawContext {
    const Camera* camera = nullptr;  // none for the interface layer
    RenderQueue* queue = nullptr;
    const ParticleMan* man = nullptr;
};

// Applied to every live particle after its motion.
using ParticleBehaviour = std::function<void(Particle& particle, float dt)>;

class ParticleSystem {
public:
    // man lends the particle records and takes them back.
    ParticleSystem(const ParticleSystemData& data, ParticleMan& man);
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Spawns, moves, ages and retires; returns the largest squared distance
    // of a live particle from the system's origin (0 with none).
    float UpdateParticles(float dt, const Geometry::Vector3& displacement);
    // Places the draw object at the system's position plus the effect's and
    // adds it to layer 3 (layer 6 when not culled).
    void QueueDraw(const Geometry::Vector3& effectPosition, const ParticleDrawContext& context);
    // Modulated particles are drawn back to front along the camera's view.
    void SortParticles(const Geometry::Vector3& drawPosition, const Camera& camera);

    // Spawned everything, nothing left alive, and not permanent (or told to
    // stop emitting).
    bool IsFinished() const;
    // 0 spawns no more particles; what was spawned lives out its life.
    void SetEmission(float emission) { emitting = emission != 0.0f; }
    bool IsEmitting() const { return emitting; }

    void SetNoCull(bool value) { noCull = value; }
    bool GetNoCull() const { return noCull; }
    ParticleSystemData& GetData() { return data; }
    const ParticleSystemData& GetData() const { return data; }
    const ParticleList& GetParticles() const { return *particles; }
    uint32_t GetSpawnedCount() const { return spawnedCount; }
    float GetSpawnRemainder() const { return spawnRemainder; }
    const std::shared_ptr<DrawObjPSys>& GetDrawObject() const { return drawObject; }
    void AddBehaviour(ParticleBehaviour behaviour) { behaviours.push_back(std::move(behaviour)); }

protected:
    // Sets a new particle's position and direction.
    virtual void PlaceParticle(Particle& particle) = 0;
    // A draw in [low, high); low when the range is empty.
    float Draw(float low, float high);

    uint32_t nextParticleIndex = 0;
    Geometry::Vector3 position;
    uint32_t spawnedCount = 0;
    ParticleSystemData data;
    std::shared_ptr<DrawObjPSys> drawObject;
    float spawnRemainder = 0.0f;
    bool noCull = false;
    bool emitting = true;
    std::vector<ParticleBehaviour> behaviours;
    std::shared_ptr<ParticleList> particles;
    ParticleMan& man;

private:
    void Spawn(float dt);
    void InitParticle(Particle& particle);
};

class ParticleSystemPoint : public ParticleSystem {
public:
    using ParticleSystem::ParticleSystem;

protected:
    void PlaceParticle(Particle& particle) override;
};

class ParticleSystemField : public ParticleSystem {
public:
    ParticleSystemField(const ParticleSystemData& data, ParticleMan& man);

protected:
    void PlaceParticle(Particle& particle) override;

private:
    FieldType fieldType;
    float extent;
};

// A kind turned onto the effect's direction: axis is the kind's own axis.
class ParticleSystemDirected : public ParticleSystem {
public:
    ParticleSystemDirected(const ParticleSystemData& data, ParticleMan& man,
                           const Geometry::Vector3& axis, const Geometry::Vector3& direction);

protected:
    Geometry::Matrix3x3 orientation;
    Geometry::Vector3 direction;
};

class ParticleSystemCone : public ParticleSystemDirected {
public:
    ParticleSystemCone(const ParticleSystemData& data, ParticleMan& man,
                       const Geometry::Vector3& direction);

protected:
    void PlaceParticle(Particle& particle) override;

private:
    float coneAngle;
};

class ParticleSystemCircle : public ParticleSystemDirected {
public:
    ParticleSystemCircle(const ParticleSystemData& data, ParticleMan& man,
                         const Geometry::Vector3& direction);

protected:
    void PlaceParticle(Particle& particle) override;

private:
    bool evenSpaced;
    uint32_t spawnCounter = 0;
    float tilt;
    float radius;
};

// The rotation turning axis onto direction; the identity for a zero direction.
Geometry::Matrix3x3 RotationOnto(const Geometry::Vector3& axis, const Geometry::Vector3& direction);

}  // namespace Gfx
