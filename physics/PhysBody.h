#pragma once
// The rigid body of one actor: a box with mass, inertia, a material, linear and angular state,
// a sleep state and an optional player drive. A mass of 0 makes the body static: it never moves,
// sleeps from creation and impulses skip it. Always held by shared_ptr.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "physics/BoxShape.h"
#include "physics/BroadPhaseGrid.h"
#include "physics/PhysMaterial.h"
#include "physics/PhysMath.h"

namespace Physics {

struct PhysContact;
class PhysWorld;

struct PhysMassProps {
    float mass = 0.0f;
    float inverseMass = 0.0f;
    float boundingRadius = 0.0f;
    Vector3 unitInertia;         // diagonal of the inertia per unit mass
    Vector3 unitInertiaInverse;  // 1 / each moment, 0 for a zero moment
    Vector3 bodyInverseInertia;  // unitInertiaInverse * inverseMass (diagonal, body frame)
    float volume = 0.0f;
    Vector3 halfExtents;
    std::string materialName;
    PhysMaterial material;
};

// The dynamic state. Invariants: velocity = momentum * inverse mass; angular velocity = world
// inverse inertia * angular momentum; world inverse inertia = R * body inverse inertia * R^T.
struct PhysBodyState {
    Vector3 position;
    Vector3 velocity;
    Vector3 momentum;
    Quaternion orientation;
    Vector3 angularVelocity;
    Vector3 angularMomentum;
    Matrix3x3 worldInverseInertia{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

class PhysBody {
public:
    static constexpr unsigned short kNoActor = 0xFFFF;
    static constexpr float kGravity = 10.0f;
    static constexpr float kDrivenGravity = 24.0f;
    static constexpr float kMovingSpeedSq = 0.0529f;
    static constexpr float kMovingAngularSpeedSq = 0.04f;

    PhysBody();
    PhysBody(const PhysBody&) = delete;
    PhysBody& operator=(const PhysBody&) = delete;

    // --- What the game logic reads ---
    const Vector3& GetPosition() const { return state.position; }
    const Vector3& GetVelocity() const { return state.velocity; }
    const Vector3& GetMomentum() const { return state.momentum; }
    const Quaternion& GetOrientation() const { return state.orientation; }
    const Vector3& GetAngularVelocity() const { return state.angularVelocity; }
    const Vector3& GetAngularMomentum() const { return state.angularMomentum; }
    const Matrix3x3& GetWorldInverseInertia() const { return state.worldInverseInertia; }
    float GetMass() const { return massProps.mass; }
    float GetInverseMass() const { return massProps.inverseMass; }
    float GetVolume() const { return massProps.volume; }
    float GetBoundingRadius() const { return massProps.boundingRadius; }
    const Vector3& GetHalfExtents() const { return massProps.halfExtents; }
    const Vector3& GetUnitInertia() const { return massProps.unitInertia; }
    const std::string& GetMaterialName() const { return massProps.materialName; }
    const PhysMaterial& GetMaterial() const { return massProps.material; }
    const BoxShape& GetShape() const { return shape; }
    unsigned short GetActorId() const { return actorId; }
    void SetActorId(unsigned short id) { actorId = id; }
    bool IsAsleep() const { return asleep; }
    bool IsDriven() const { return driven; }
    float GetDriveX() const { return driveX; }
    float GetDriveZ() const { return driveZ; }
    float GetRestTimer() const { return restTimer; }
    bool HasMoved() const { return moved; }

    bool IsStatic() const { return massProps.mass == 0.0f; }
    // |v|^2 > 0.0529 or |w|^2 > 0.04.
    bool IsMoving() const;

    // --- What the game logic changes ---
    // Gives the body the named material and recomputes mass and inertia; a static result sleeps,
    // a moving one wakes. The current name, or an empty one, changes nothing.
    void Setup(const std::string& name);
    // The setters and impulses refuse values that are not finite (logged, body unchanged) and
    // return false for them.
    bool SetPosition(const Vector3& position);
    // Does not wake the body. A zero quaternion is refused like a non-finite one.
    bool SetOrientation(const Quaternion& q);
    // A non-zero velocity wakes a sleeping body. A static body keeps velocity 0.
    bool SetVelocity(const Vector3& velocity);
    // Drive target in velocity units (stored times mass); the body stops rotating.
    bool SetDrive(float x, float z);
    // No drive; the box inertia comes back so the body can rotate again.
    void ClearDrive();
    // Clears linear and angular momentum; the body counts as moved.
    void Stop();
    // Momentum += linear, angular momentum += angular. Nothing happens to a static body.
    bool ApplyImpulse(const Vector3& linear, const Vector3& angular);
    // The impulse j applied at lever r from the centre.
    bool ApplyImpulseAt(const Vector3& r, const Vector3& j);
    // The impulse j applied at world point p.
    bool ApplyImpulseAtPoint(const Vector3& p, const Vector3& j);
    // Momenta and velocities to zero, asleep, rest timer 0.
    void Sleep();
    // Awake, rest timer 0; a static body stays asleep.
    void Wake();

    // --- The world step ---
    // Gravity, drag or drive over dt; skipped while asleep.
    void IntegrateVelocity(float dt);
    // Moves and turns the body by its velocities over dt; skipped while asleep.
    void IntegratePosition(float dt);
    // The force the drive applies now (driven bodies).
    Vector3 DriveForce() const;

    const std::vector<PhysContact*>& GetContacts() const { return contacts; }

private:
    friend class PhysWorld;
    friend class BroadPhaseGrid;
    friend struct SolverLever;
    friend bool CreateBody(const Vector3&, const Vector3&, std::shared_ptr<PhysBody>&,
                           const std::string&, const Quaternion&);

    static constexpr uint32_t kNoStamp = std::numeric_limits<uint32_t>::max();

    void ApplyMaterial(const std::string& name);
    void ComputeUnitInertia();
    void RecomputeInverseInertia();
    // World inverse inertia and the shape's axes from the orientation.
    void UpdateFromOrientation();
    void UpdateAngularVelocity();
    void UpdateShapeCentre();
    void InvalidateBounds() { boundsStamp = kNoStamp; }
    bool Refuse(const char* method, const char* what) const;
    // The solver's impulses: finite by construction, applied without the checks.
    void ApplySolverImpulse(const Vector3& linear, const Vector3& angular) {
        state.momentum = Plus(state.momentum, linear);
        state.velocity = Times(state.momentum, massProps.inverseMass);
        state.angularMomentum = Plus(state.angularMomentum, angular);
        state.angularVelocity = MatVec(state.worldInverseInertia, state.angularMomentum);
        moved = true;
        if (inSleepingList) NeedsAttention();
    }
    // The same when the caller knows the spin the angular impulse gives (world inverse inertia
    // times it).
    void ApplySolverImpulse(const Vector3& linear, const Vector3& angular, const Vector3& spin) {
        state.momentum = Plus(state.momentum, linear);
        state.velocity = Times(state.momentum, massProps.inverseMass);
        state.angularMomentum = Plus(state.angularMomentum, angular);
        state.angularVelocity = Plus(state.angularVelocity, spin);
        moved = true;
        if (inSleepingList) NeedsAttention();
    }
    // A body in its world's sleeping list was woken, pushed or given contacts: the world looks
    // at it in its next wake check and sleep partition (it walks only such bodies).
    void NeedsAttention();

    // What the contact solver reads and writes comes first, so that it shares few cache lines.
    PhysBodyState state;
    bool moved = false;
    bool asleep = false;
    uint32_t impulseCount = 0;  // impulses taken from contacts (see PhysWorld::IsDone)
    // What the pair tests read of every candidate sits beside it.
    uint32_t testStamp = 0;
    int activeIndex = 0;  // place in the active list, set for each contact search
    bool inSleepingList = false;
    std::vector<PhysContact*> contacts;
    PhysMassProps massProps;

    float driveX = 0.0f;
    float driveZ = 0.0f;
    bool driven = false;
    BoxShape shape;
    uint32_t boundsStamp = kNoStamp;
    Bounds bounds;
    float restTimer = 0.0f;
    unsigned short actorId = kNoActor;

    // The world that holds the body, which of its lists and where in the sleeping list.
    PhysWorld* world = nullptr;
    bool hasAttention = false;  // in the world's list of sleeping bodies to look at
    std::size_t sleepingIndex = 0;
    GridRegistration gridRegistration;
};

// Builds a box body of the named material at position with orientation. Refuses (logs, returns
// false and leaves out empty) a position, orientation or half-extents that are not finite, a zero
// orientation or negative half-extents.
bool CreateBody(const Vector3& position, const Vector3& halfExtents, std::shared_ptr<PhysBody>& out,
                const std::string& materialName,
                const Quaternion& orientation = Geometry::IdentityQuaternion);

}  // namespace Physics
