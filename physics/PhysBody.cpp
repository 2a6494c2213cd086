/*
 * Implements the box body: creation that checks its inputs, mass from volume times material
 * density, setters and impulses that keep each velocity in step with its momentum, and the
 * velocity and position halves of a world step. Every change of orientation or inertia goes
 * through UpdateFromOrientation; UpdateAngularVelocity must follow, since spin is derived from
 * angular momentum through the matrix it rebuilds.
 */
#include "physics/PhysBody.h"

#include <algorithm>

#include "physics/PhysMaterialMan.h"
#include "physics/PhysWorld.h"
#include "util/HtmlLog.h"

namespace Physics {

namespace {

// A quaternion that can be turned into a rotation.
bool IsUsableOrientation(const Quaternion& q) {
    // A squared length at or below 1e-12 is refused, the same floor below which NormalizeInPlace
    // leaves a quaternion untouched.
    if (!IsFiniteQuat(q)) return false;
    return q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z > 1e-12f;
}

void NormalizeInPlace(Quaternion& q) {
    const float lengthSq = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (!(lengthSq > 1e-12f) || !std::isfinite(lengthSq)) return;
    const float inv = 1.0f / std::sqrt(lengthSq);
    q = {q.w * inv, q.x * inv, q.y * inv, q.z * inv};
}

// Clamp applied to angular momentum and drag torque so they stay finite.
Vector3 ClampLength(const Vector3& v, float limitSq, float length) {
    // Only a vector whose squared length exceeds limitSq is rescaled; limitSq 1e10 with length
    // 100000 caps it at the square root of the limit.
    return LengthSq3(v) > limitSq ? WithLength(v, length) : v;
}

}  // namespace

PhysBody::PhysBody() = default;

bool PhysBody::Refuse(const char* method, const char* what) const {
    Utility::GfxLog().Write(Utility::LOG_ERROR, "PhysBody::%s: refused %s (actor %u)", method, what,
                            static_cast<unsigned>(actorId));
    return false;
}

bool PhysBody::IsMoving() const {
    return LengthSq3(state.velocity) > kMovingSpeedSq ||
           LengthSq3(state.angularVelocity) > kMovingAngularSpeedSq;
}

void PhysBody::ComputeUnitInertia() {
    const Vector3& h = massProps.halfExtents;
    // Each moment is 4/3 times the sum of the squared half-extents on the other two axes;
    // half-extents (1, 2, 1) give (20/3, 8/3, 20/3).
    const float third4 = 4.0f / 3.0f;
    massProps.unitInertia = {third4 * (h.y * h.y + h.z * h.z), third4 * (h.x * h.x + h.z * h.z),
                             third4 * (h.x * h.x + h.y * h.y)};
}

void PhysBody::RecomputeInverseInertia() {
    const Vector3& i = massProps.unitInertia;
    Vector3& inv = massProps.unitInertiaInverse;
    // A zero moment, as SetDrive sets on all three axes, gives a zero inverse instead of a
    // division by zero, so no spin arises about that axis.
    inv = {i.x != 0.0f ? 1.0f / i.x : 0.0f, i.y != 0.0f ? 1.0f / i.y : 0.0f,
           i.z != 0.0f ? 1.0f / i.z : 0.0f};
    massProps.bodyInverseInertia = Times(inv, massProps.inverseMass);
}

void PhysBody::UpdateFromOrientation() {
    const Matrix3x3 r = Geometry::QuaternionToMatrix(state.orientation);
    for (int k = 0; k < 3; ++k) shape.axes[k] = {r.m[0][k], r.m[1][k], r.m[2][k]};
    InvalidateBounds();
    const Vector3& d = massProps.bodyInverseInertia;
    Matrix3x3& w = state.worldInverseInertia;
    // Entry (i, j) is the sum over k of R[i][k] * d_k * R[j][k], which is R * diag(d) * R^T
    // without forming the intermediate matrix.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            w.m[i][j] = r.m[i][0] * d.x * r.m[j][0] + r.m[i][1] * d.y * r.m[j][1] +
                        r.m[i][2] * d.z * r.m[j][2];
        }
    }
}

void PhysBody::UpdateAngularVelocity() {
    state.angularVelocity = IsZero3(state.angularMomentum)
                                ? Vector3{}
                                : MatVec(state.worldInverseInertia, state.angularMomentum);
}

void PhysBody::UpdateShapeCentre() {
    shape.centre = state.position;
    // A static body's positionCopy follows every move; other bodies get it only at creation and in
    // Sleep.
    if (IsStatic()) shape.positionCopy = state.position;
    InvalidateBounds();
}

void PhysBody::ApplyMaterial(const std::string& name) {
    PhysMaterialMan::Get().GetMaterial(name, massProps.material);
    massProps.materialName = name;
    // A zero density or a zero half-extent gives mass 0, so the body is static and its inverseMass
    // 0 rather than infinite. The world inverse inertia stays stale until the caller runs
    // UpdateFromOrientation.
    massProps.mass = massProps.volume * massProps.material.density;
    massProps.inverseMass = massProps.mass != 0.0f ? 1.0f / massProps.mass : 0.0f;
    RecomputeInverseInertia();
}

bool CreateBody(const Vector3& position, const Vector3& halfExtents, std::shared_ptr<PhysBody>& out,
                const std::string& materialName, const Quaternion& orientation) {
    const char* refusal = nullptr;
    if (!IsFinite3(position)) {
        refusal = "a non-finite position";
    } else if (!IsFinite3(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f ||
               halfExtents.z < 0.0f) {
        refusal = "half-extents that are negative or not finite";
    } else if (!IsUsableOrientation(orientation)) {
        refusal = "an orientation that is zero or not finite";
    }
    if (refusal != nullptr) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "Physics::CreateBody: refused %s (material %s)",
                                refusal, materialName.c_str());
        out.reset();
        return false;
    }

    auto body = std::make_shared<PhysBody>();
    body->massProps.halfExtents = halfExtents;
    body->shape.halfExtents = halfExtents;
    body->state.position = position;
    body->shape.SetTransform(position, body->state.orientation);
    body->shape.positionCopy = position;

    const Vector3& h = halfExtents;
    // Full sides are twice the half-extents: (1, 0.5, 2) gives 8 * 1 * 0.5 * 2 = 8.
    body->massProps.volume = 8.0f * h.x * h.y * h.z;
    body->ComputeUnitInertia();
    // Centre-to-corner distance; (1, 0.5, 2) gives about 2.29.
    body->massProps.boundingRadius = std::sqrt(LengthSq3(h));

    body->ApplyMaterial(materialName);
    body->UpdateFromOrientation();
    // A static body sleeps from creation, which also zeroes its momenta.
    if (body->IsStatic()) {
        body->Sleep();
    } else if (body->asleep) {
        body->Wake();
    }
    body->SetOrientation(orientation);
    body->actorId = PhysBody::kNoActor;
    out = std::move(body);
    return true;
}

void PhysBody::Setup(const std::string& name) {
    // An empty or unchanged name returns before any work, keeping momenta and sleep state.
    if (name.empty() || name == massProps.materialName) return;
    ApplyMaterial(name);
    UpdateFromOrientation();
    UpdateAngularVelocity();
    if (IsStatic()) {
        Sleep();
        shape.positionCopy = state.position;
    } else {
        Wake();
    }
}

bool PhysBody::SetPosition(const Vector3& position) {
    if (!IsFinite3(position)) return Refuse("SetPosition", "a non-finite position");
    // Waking first means a moved non-static body stops sleeping and, if in the sleeping list, is
    // queued for the world.
    Wake();
    state.position = position;
    UpdateShapeCentre();
    return true;
}

bool PhysBody::SetOrientation(const Quaternion& q) {
    if (!IsUsableOrientation(q)) {
        return Refuse("SetOrientation", "an orientation that is zero or not finite");
    }
    state.orientation = q;
    // Angular momentum is kept, so the spin is recomputed through the turned inertia.
    UpdateFromOrientation();
    UpdateAngularVelocity();
    return true;
}

bool PhysBody::SetVelocity(const Vector3& velocity) {
    // Momentum is checked too, because a finite velocity times a large mass can overflow.
    const Vector3 momentum = Times(velocity, massProps.mass);
    if (!IsFinite3(velocity) || !IsFinite3(momentum)) {
        return Refuse("SetVelocity", "a non-finite velocity");
    }
    if (!IsZero3(velocity) && asleep) Wake();
    state.momentum = momentum;
    // A static body has no momentum to move it, so its velocity stays 0 as well.
    state.velocity = IsStatic() ? Vector3{} : velocity;
    moved = true;
    if (inSleepingList) NeedsAttention();
    return true;
}

bool PhysBody::SetDrive(float x, float z) {
    // The target is stored as momentum so DriveForce subtracts the body's momentum from it
    // directly; x 3 on mass 2 stores 6.
    const float targetX = x * massProps.mass;
    const float targetZ = z * massProps.mass;
    if (!std::isfinite(targetX) || !std::isfinite(targetZ)) {
        return Refuse("SetDrive", "a non-finite drive");
    }
    Wake();
    driven = true;
    driveX = targetX;
    driveZ = targetZ;
    // A zero unit inertia zeroes the world inverse inertia, so UpdateAngularVelocity yields no
    // spin whatever angular momentum remains.
    massProps.unitInertia = {};
    RecomputeInverseInertia();
    UpdateFromOrientation();
    UpdateAngularVelocity();
    return true;
}

void PhysBody::ClearDrive() {
    driveX = 0.0f;
    driveZ = 0.0f;
    driven = false;
    // With the box inertia back, angular momentum kept through the drive turns into spin again.
    ComputeUnitInertia();
    RecomputeInverseInertia();
    UpdateFromOrientation();
    UpdateAngularVelocity();
}

void PhysBody::Stop() {
    state.momentum = {};
    state.velocity = {};
    state.angularMomentum = {};
    UpdateAngularVelocity();
    moved = true;
    if (inSleepingList) NeedsAttention();
}

bool PhysBody::ApplyImpulse(const Vector3& linear, const Vector3& angular) {
    if (!IsFinite3(linear) || !IsFinite3(angular)) {
        return Refuse("ApplyImpulse", "a non-finite impulse");
    }
    if (IsStatic()) return true;
    // Both sums are checked before anything is stored, so a refused impulse leaves the body
    // unchanged.
    const Vector3 momentum = Plus(state.momentum, linear);
    const Vector3 angularMomentum = Plus(state.angularMomentum, angular);
    if (!IsFinite3(momentum) || !IsFinite3(angularMomentum)) {
        return Refuse("ApplyImpulse", "an impulse whose result is not finite");
    }
    state.momentum = momentum;
    state.velocity = Times(momentum, massProps.inverseMass);
    state.angularMomentum = angularMomentum;
    UpdateAngularVelocity();
    moved = true;
    if (inSleepingList) NeedsAttention();
    return true;
}

bool PhysBody::ApplyImpulseAt(const Vector3& r, const Vector3& j) {
    if (!IsFinite3(r) || !IsFinite3(j)) return Refuse("ApplyImpulseAt", "a non-finite impulse");
    // The angular impulse is r x j: r (1, 0, 0) and j (0, 0, 1) give (0, -1, 0).
    return ApplyImpulse(j, Cross3(r, j));
}

bool PhysBody::ApplyImpulseAtPoint(const Vector3& p, const Vector3& j) {
    if (!IsFinite3(p) || !IsFinite3(j)) {
        return Refuse("ApplyImpulseAtPoint", "a non-finite impulse");
    }
    return ApplyImpulse(j, Cross3(Minus(p, state.position), j));
}

void PhysBody::Sleep() {
    shape.positionCopy = state.position;
    state.momentum = {};
    state.velocity = {};
    state.angularMomentum = {};
    state.angularVelocity = {};
    asleep = true;
    restTimer = 0.0f;
}

void PhysBody::Wake() {
    if (IsStatic()) return;
    asleep = false;
    restTimer = 0.0f;
    if (inSleepingList) NeedsAttention();
}

void PhysBody::NeedsAttention() {
    // hasAttention keeps a body from being queued twice; a body with no world has no list to join.
    if (hasAttention || world == nullptr) return;
    hasAttention = true;
    world->attention.push_back(this);
}

Vector3 PhysBody::DriveForce() const {
    const PhysMaterial& m = massProps.material;
    const Vector3& p = state.momentum;
    float f = 1.0f;
    // Below minAirAccelSpeed, f runs linearly from 1 at minAirAccelSpeed to airAccel at
    // maxAirAccelSpeed: bounds 0 and -10, airAccel 0.2 and vertical speed -5 give s = -5 and f =
    // (-1 - 5) / -10 = 0.6. A zero span takes airAccel directly, avoiding a division by zero.
    if (state.velocity.y < m.minAirAccelSpeed) {
        const float span = m.maxAirAccelSpeed - m.minAirAccelSpeed;
        if (span == 0.0f) {
            f = m.airAccel;
        } else {
            const float s = std::max(state.velocity.y, m.maxAirAccelSpeed);
            f = ((s - m.minAirAccelSpeed) * m.airAccel + m.maxAirAccelSpeed - s) / span;
        }
    }
    const float tx = f * driveX;
    const float tz = f * driveZ;
    // Each horizontal component pulls momentum to the target within moveTime: target 6, momentum 2
    // and moveTime 0.5 give 8.
    Vector3 force{(tx - p.x) / m.moveTime, -kDrivenGravity * massProps.mass,
                  (tz - p.z) / m.moveTime};
    // With no target at all both pulls are scaled by slowCoeff; otherwise an axis whose momentum
    // sign differs from its target's gets switchCoeff, and a zero target counts as not positive.
    if (tx == 0.0f && tz == 0.0f) {
        force.x *= m.slowCoeff;
        force.z *= m.slowCoeff;
    } else {
        if (p.x != 0.0f && (tx > 0.0f) != (p.x > 0.0f)) force.x *= m.switchCoeff;
        if (p.z != 0.0f && (tz > 0.0f) != (p.z > 0.0f)) force.z *= m.switchCoeff;
    }
    return force;
}

void PhysBody::IntegrateVelocity(float dt) {
    if (asleep) return;
    Vector3 force;
    if (driven) {
        force = DriveForce();
    } else {
        // The force runs along the velocity, scaled by speed, volume and linDrag, so it grows with
        // the square of the speed.
        const float speed = std::sqrt(LengthSq3(state.velocity));
        force = Times(state.velocity, speed * massProps.volume * massProps.material.linDrag);
        force.y -= massProps.mass * kGravity;
    }
    state.momentum = PlusScaled(state.momentum, force, dt);
    state.velocity = Times(state.momentum, massProps.inverseMass);
    moved = true;

    // Angular momentum beyond 1e5 is cut back and the spin recomputed before the drag torque is
    // taken from it.
    if (LengthSq3(state.angularMomentum) > 1e10f) {
        state.angularMomentum = WithLength(state.angularMomentum, 100000.0f);
        UpdateAngularVelocity();
    }
    const float spin = std::sqrt(LengthSq3(state.angularVelocity));
    Vector3 torque =
        Times(state.angularVelocity, spin * massProps.volume * massProps.material.angDrag);
    torque = ClampLength(torque, 1e10f, 100000.0f);
    torque = ClampLength(torque, 1e16f, 1000000.0f);
    state.angularMomentum = PlusScaled(state.angularMomentum, torque, dt);
    UpdateAngularVelocity();
}

void PhysBody::IntegratePosition(float dt) {
    if (asleep) return;
    state.position = PlusScaled(state.position, state.velocity, dt);
    const Vector3& w = state.angularVelocity;
    const Quaternion& q = state.orientation;
    // q += (0, w) * q * dt / 2
    const float h = 0.5f * dt;
    Quaternion next{q.w + h * (-w.x * q.x - w.y * q.y - w.z * q.z),
                    q.x + h * (w.x * q.w + w.y * q.z - w.z * q.y),
                    q.y + h * (-w.x * q.z + w.y * q.w + w.z * q.x),
                    q.z + h * (w.x * q.y - w.y * q.x + w.z * q.w)};
    // A result that cannot be normalised or used leaves the old orientation in place.
    NormalizeInPlace(next);
    if (IsUsableOrientation(next)) state.orientation = next;
    UpdateShapeCentre();
    // The shape's axes follow the new orientation as well, so the next collision test sees the
    // box as it now stands.
    UpdateFromOrientation();
}

}  // namespace Physics
