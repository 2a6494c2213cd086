#pragma once
// A running particle effect: particle systems that share a position, a
// direction and an orientation, each starting when the effect's elapsed time
// reaches its start time and dropped once it has finished.
#include <cstdint>
#include <memory>
#include <vector>

#include "Gfx/gfx_particlesystem.h"
#include "util/GeometryQuaternion.h"

namespace Gfx {

class ParticleEffect {
public:
    struct Entry {
        std::shared_ptr<ParticleSystem> system;
        float startTime = 0.0f;
    };

    ParticleEffect(const Geometry::Vector3& position, const Geometry::Vector3& direction,
                   const Geometry::Quaternion& orientation);

    void AddSystem(std::shared_ptr<ParticleSystem> system, float startTime);
    // Runs the started systems and drops the finished ones; the extent
    // becomes the largest squared particle distance of those that ran.
    void Update(float dt);
    void QueueDraw(const ParticleDrawContext& context);
    // The view's "emission setting" of every system: 0 spawns no more.
    void SetEmission(float emission);

    int32_t GetInstanceId() const { return instanceId; }
    void SetInstanceId(int32_t id) { instanceId = id; }
    float GetExtent() const { return extent; }
    const Geometry::Vector3& GetPosition() const { return position; }
    void SetPosition(const Geometry::Vector3& value) { position = value; }
    const Geometry::Quaternion& GetOrientation() const { return orientation; }
    void SetOrientation(const Geometry::Quaternion& value) { orientation = value; }
    const Geometry::Vector3& GetDirection() const { return direction; }
    float GetElapsedTime() const { return elapsed; }
    void AddElapsedTime(float dt) { elapsed += dt; }
    bool GetNoCull() const { return noCull; }
    void SetNoCull(bool value) { noCull = value; }
    // Empty once every system has finished.
    const std::vector<Entry>& GetSystems() const { return entries; }

private:
    int32_t instanceId = -1;
    float extent = 0.0f;
    Geometry::Vector3 startPosition;
    Geometry::Vector3 direction;
    Geometry::Quaternion startOrientation;
    Geometry::Vector3 lastPosition;
    Geometry::Vector3 position;
    Geometry::Quaternion orientation;
    std::vector<Entry> entries;
    float elapsed = 0.0f;
    bool noCull = false;
};

}  // namespace Gfx
