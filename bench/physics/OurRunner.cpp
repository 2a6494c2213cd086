// The scenes in our physics world.
#include <vector>

#include "bench/physics/BenchScenes.h"
#include "physics/PhysWorld.h"

namespace PhysBench {

namespace {

// Runs a scene in the game's own physics world, keeping the bodies in scene order so the int index
// the runner interface passes is the box's position in the scene's list.
class OurRunner : public Runner {
public:
    void Build(const SceneSpec& scene) override {
        // Each Build replaces the world and empties the body list, so a second call starts a fresh
        // scene and does not add to the last one.
        world = std::make_unique<Physics::PhysWorld>(1);
        bodies.clear();
        for (std::size_t i = 0; i < scene.boxes.size(); ++i) {
            const BoxSetup& setup = scene.boxes[i];
            std::shared_ptr<Physics::PhysBody> body;
            // Static boxes get the ground material and all others the box material.
            Physics::CreateBody(setup.position, setup.halfExtents, body,
                                setup.isStatic ? kGroundMaterial.name : kBoxMaterial.name,
                                setup.orientation);
            // The actor id is the box's index cast to unsigned short, so a scene with more than
            // 65535 boxes would repeat ids.
            body->SetActorId(static_cast<unsigned short>(i));
            if (setup.startAsleep) body->Sleep();
            world->AddBody(body);
            bodies.push_back(body);
        }
    }

    void Step(float dt) override {
        world->Step(dt);
        // What the physics process does with every step's results.
        collisions.clear();
        moves.clear();
        world->CollectNewContacts(collisions);
        world->CollectMovedBodies(moves);
    }

    void SetVelocity(int body, const Vector3& velocity) override {
        // The body must be an index below the number of boxes in the last scene built.
        bodies[body]->SetVelocity(velocity);
    }

    int AwakeBodies() const override {
        int awake = 0;
        // A static body counts as not awake whatever its sleep state.
        for (const auto& body : bodies) awake += body->IsAsleep() || body->IsStatic() ? 0 : 1;
        return awake;
    }

    // Counts every contact the world holds now, not only the new ones collected in Step.
    int TouchingPairs() const override { return static_cast<int>(world->Contacts().size()); }

private:
    std::unique_ptr<Physics::PhysWorld> world;
    std::vector<std::shared_ptr<Physics::PhysBody>> bodies;
    std::vector<Physics::CollisionRecord> collisions;
    std::vector<Physics::MoveRecord> moves;
};

}  // namespace

std::unique_ptr<Runner> MakeOurRunner() {
    return std::make_unique<OurRunner>();
}

}  // namespace PhysBench

#if !VUMBA_HAVE_BULLET
namespace PhysBench {

// Without Bullet the factory returns null, so callers must handle a missing runner.
std::unique_ptr<Runner> MakeBulletRunner() {
    return nullptr;
}

}  // namespace PhysBench
#endif
