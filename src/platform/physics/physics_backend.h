// PhysicsBackend: the simulation behind a PhysicsWorld (each physics engine's backend implements
// it).
//
// The world keeps which colliders and bodies belong to it and hands them to its backend; the
// backend simulates them, writes dynamic poses back, runs the contact hooks and answers queries,
// as PhysicsWorld's header describes. No engine type appears here.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace bb {

class Collider;
class PhysicsWorld;
class Rigidbody;
struct ColliderGeometry;
struct RaycastHit;

// What a backend keeps for one collider (it derives its own record from this).
struct PhysicsColliderSlot {
    bool dirty = true;  // shape, home or filter must be rebuilt before the next use
};

// What a backend keeps for one rigid body; the moves the body asks for wait here for the step.
struct PhysicsBodySlot {
    bool dirty = true;  // the backend's body must be rebuilt (shape, kind or mass changed)
    bool moveRequested = false;
    bool rotateRequested = false;
    bool slideRequested = false;  // the move asked for is swept even for a kinematic body
    Vector3 moveTarget{0.f};
    Quaternion rotateTarget{1.f, 0.f, 0.f, 0.f};
};

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    // The world this backend serves; called once, before anything else.
    virtual void Attach(PhysicsWorld& world) = 0;

    // Membership: the world adds a collider or body when it joins and removes it when it leaves.
    virtual PhysicsColliderSlot* AddCollider(Collider& collider) = 0;
    virtual void RemoveCollider(PhysicsColliderSlot* slot) = 0;
    virtual void ColliderChanged(PhysicsColliderSlot* slot) = 0;
    virtual PhysicsBodySlot* AddBody(Rigidbody& body) = 0;
    virtual void RemoveBody(PhysicsBodySlot* slot) = 0;
    // rebuild: the shape, kind or mass changed; else only drag, gravity or constraints.
    virtual void BodyChanged(PhysicsBodySlot* slot, bool rebuild) = 0;
    virtual std::vector<Collider*> Colliders() const = 0;
    virtual std::vector<Rigidbody*> Bodies() const = 0;

    // A body's velocities as simulated, or `fallback` while it has no simulated body yet.
    virtual Vector3 Velocity(const PhysicsBodySlot* slot, const Vector3& fallback) const = 0;
    virtual Vector3 AngularVelocity(const PhysicsBodySlot* slot, const Vector3& fallback) const = 0;
    // Sets a dynamic body's velocities (and wakes it).
    virtual void SetVelocity(PhysicsBodySlot* slot, const Vector3& value) = 0;
    virtual void SetAngularVelocity(PhysicsBodySlot* slot, const Vector3& value) = 0;

    // One fixed step: sync moved transforms, rebuild what changed, apply the moves asked for,
    // simulate, write poses back, find the contacts and run their hooks.
    virtual void Step(float fixedDelta) = 0;
    virtual void SyncTransforms() = 0;

    virtual Vector3 Gravity() const = 0;
    virtual void SetGravity(const Vector3& value) = 0;
    // Layers are 0..31 (the world checks).
    virtual void SetLayerCollision(int a, int b, bool collide) = 0;
    virtual bool GetLayerCollision(int a, int b) const = 0;

    // Queries with checked arguments (radius ≥ 0, a non-empty mask, a ray of some length).
    virtual std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                 LayerMask mask, bool includeTriggers) = 0;
    virtual bool CheckSphere(const Vector3& center, float radius, LayerMask mask,
                             bool includeTriggers) = 0;
    virtual bool Raycast(const Vector3& origin, const Vector3& unitDirection, float maxDistance,
                         LayerMask mask, bool includeTriggers, RaycastHit& hit) = 0;
};

// What a backend may read and write of a body beyond its public settings: the velocities it
// keeps while it is out of a simulation, and its slot in a given world.
struct PhysicsBackendAccess {
    static Vector3 StoredVelocity(const Rigidbody& body);
    static Vector3 StoredAngularVelocity(const Rigidbody& body);
    static void StoreVelocities(Rigidbody& body, const Vector3& linear, const Vector3& angular);
    static void StoreVelocity(Rigidbody& body, const Vector3& linear);
    // The body's slot when it is in `world`, else nullptr.
    static PhysicsBodySlot* SlotIn(const Rigidbody& body, const PhysicsWorld& world);
};

namespace physics_detail {
// Whether a point lies inside a collider's volume.
bool GeometryContains(const ColliderGeometry& g, const Vector3& point);
}  // namespace physics_detail

}  // namespace bb
