// The scenes in Bullet, set up to match ours: box shapes, gravity 10, density 100, no damping, the
// friction and restitution of our bench materials combined by the larger value as ours are,
// sleeping below 0.23 and 0.2 for 1.4 s, one solver step per frame.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "bench/physics/BenchScenes.h"

namespace PhysBench {

namespace {

// Members are built in declaration order, so configuration, dispatcher, broadphase and solver
// exist before world takes their addresses, and world is destroyed before them.
class BulletRunner : public Runner {
public:
    BulletRunner()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -10, 0));
        // The combine callbacks are globals shared by every Bullet world in the process; the old
        // ones are saved by the member initializers, which run before this body, and put back by
        // the destructor.
        gCalculateCombinedFrictionCallback = LargerFriction;
        gCalculateCombinedRestitutionCallback = LargerRestitution;
        // Sleeping blocks do not move; Bullet need not refresh their bounds every step.
        world.setForceUpdateAllAabbs(false);
        // Also a global: a body must stay below both sleeping thresholds this long before it falls
        // asleep.
        gDeactivationTime = 1.4f;
    }

    ~BulletRunner() override {
        gCalculateCombinedFrictionCallback = previousFriction;
        gCalculateCombinedRestitutionCallback = previousRestitution;
        // Each motion state is deleted with its body; the shapes belong to shapes and go with it
        // afterwards.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* object = world.getCollisionObjectArray()[i];
            btRigidBody* body = btRigidBody::upcast(object);
            if (body != nullptr) delete body->getMotionState();
            world.removeCollisionObject(object);
            delete object;
        }
    }

    void Build(const SceneSpec& scene) override {
        for (const BoxSetup& setup : scene.boxes) {
            const btVector3 half(setup.halfExtents.x, setup.halfExtents.y, setup.halfExtents.z);
            btCollisionShape* shape = ShapeFor(half);
            const float density = 100.0f;
            // Mass is density times the full box volume: a unit box (half 0.5) weighs 100 x 8 x
            // 0.125 = 100. Mass 0 makes Bullet treat the body as static.
            const btScalar mass =
                setup.isStatic ? 0.0f : density * 8.0f * half.x() * half.y() * half.z();
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            const Quaternion& q = setup.orientation;
            const btTransform transform(
                btQuaternion(q.x, q.y, q.z, q.w),
                btVector3(setup.position.x, setup.position.y, setup.position.z));
            auto* motion = new btDefaultMotionState(transform);
            btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
            // Any static box, the static walls included, gets the ground material; every moving
            // box gets the box material.
            const BenchMaterial& material = setup.isStatic ? kGroundMaterial : kBoxMaterial;
            // Bullet has one friction coefficient, a limit like our static one.
            info.m_friction = material.staticFriction;
            info.m_restitution = material.restitution;
            info.m_linearSleepingThreshold = 0.23f;
            info.m_angularSleepingThreshold = 0.2f;
            auto* body = new btRigidBody(info);
            world.addRigidBody(body);
            // Each body's index in bodies matches its index in scene.boxes, which SetVelocity
            // relies on.
            if (setup.startAsleep) body->setActivationState(ISLAND_SLEEPING);
            bodies.push_back(body);
        }
    }

    // With zero substeps Bullet takes exactly one step of dt instead of fixed steps with
    // interpolation.
    void Step(float dt) override { world.stepSimulation(dt, 0); }

    void SetVelocity(int body, const Vector3& velocity) override {
        // Wakes a sleeping body first, so the new velocity is simulated.
        bodies[body]->activate(true);
        bodies[body]->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    }

    int AwakeBodies() const override {
        int awake = 0;
        for (const btRigidBody* body : bodies) {
            // Static bodies are left out, so only moving boxes are counted.
            awake += (!body->isStaticObject() && body->isActive()) ? 1 : 0;
        }
        return awake;
    }

    int TouchingPairs() const override {
        int touching = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            // Bullet keeps a manifold for every pair whose bounds overlap, so only manifolds
            // holding contact points count as touching.
            touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
        }
        return touching;
    }

private:
    static btScalar LargerFriction(const btCollisionObject* a, const btCollisionObject* b) {
        return std::max(a->getFriction(), b->getFriction());
    }
    static btScalar LargerRestitution(const btCollisionObject* a, const btCollisionObject* b) {
        return std::max(a->getRestitution(), b->getRestitution());
    }

    // Boxes of equal half extents share one shape, found by exact comparison: the bench scenes
    // need just two, the ground's and the unit box's.
    btCollisionShape* ShapeFor(const btVector3& half) {
        for (auto& shape : shapes) {
            if (shape->getHalfExtentsWithMargin() == half) return shape.get();
        }
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }

    CalculateCombinedCallback previousFriction = gCalculateCombinedFrictionCallback;
    CalculateCombinedCallback previousRestitution = gCalculateCombinedRestitutionCallback;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<btRigidBody*> bodies;
};

}  // namespace

// Each call builds a fresh world, so no state carries over from one run to the next.
std::unique_ptr<Runner> MakeBulletRunner() {
    return std::make_unique<BulletRunner>();
}

}  // namespace PhysBench
