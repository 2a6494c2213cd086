#pragma once
// The benchmark scenes, described once and built in either engine.
#include <memory>
#include <string>
#include <vector>

#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace PhysBench {

using Geometry::Quaternion;
using Geometry::Vector3;

struct BoxSetup {
    Vector3 position;
    Vector3 halfExtents;
    Quaternion orientation;
    bool isStatic = false;
    bool startAsleep = false;
};

struct SceneSpec {
    std::string name;
    std::vector<BoxSetup> boxes;  // boxes[0] is the ground
    // Every kickEvery steps, each body listed in kicked gets kickVelocity.
    std::vector<int> kicked;
    int kickEvery = 0;
    Vector3 kickVelocity;
    int steps = 300;
    float dt = 0.016f;
};

// n unit boxes raining onto the ground in layers, turned at random.
SceneSpec BoxRain(int n);
// n unit boxes stacked in the 36 columns of one 6 x 6 footprint.
SceneSpec Pile(int n);
// An idle level: s blocks in walls and eight boxes hopping in the lanes, landing between kicks. The game's wall
// blocks are static; the second form makes them sleeping dynamic boxes.
SceneSpec IdleStaticWalls(int s);
SceneSpec IdleSleepingWalls(int s);

// The materials of both engines: the game's block and ground without drag (Bullet's bodies have
// no damping). Friction and restitution combine by the larger of the two bodies' values.
struct BenchMaterial {
    const char* name;  // our material file under bench/physics/Materials/
    float staticFriction;
    float restitution;
};
constexpr BenchMaterial kBoxMaterial{"box", 0.6f, 0.3f};
constexpr BenchMaterial kGroundMaterial{"ground", 0.6f, 0.1f};

// The two engines behind one face.
class Runner {
public:
    virtual ~Runner() = default;
    virtual void Build(const SceneSpec& scene) = 0;
    virtual void Step(float dt) = 0;
    virtual void SetVelocity(int body, const Vector3& velocity) = 0;
    // Moving bodies that are awake now (for the report).
    virtual int AwakeBodies() const = 0;
    // Pairs of bodies touching after the last step (for the report).
    virtual int TouchingPairs() const = 0;
};

std::unique_ptr<Runner> MakeOurRunner();
// Null when the benchmark was built without Bullet.
std::unique_ptr<Runner> MakeBulletRunner();

}  // namespace PhysBench
