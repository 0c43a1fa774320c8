// Rigidbody: makes a game object and its colliders a simulated body, dynamic or kinematic.
//
// A dynamic body is moved by the physics step (gravity, velocity, contacts) and its pose is
// written back to the transform after each step. A kinematic body moves only when told to and
// pushes dynamic bodies out of its way. The colliders on the object, and on children that have
// no body of their own, form the body's shape. Settings apply from the next physics step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class PhysicsWorld;
struct PhysicsBodySlot;

// Axes a body may not move along or turn about (bits, combined with |).
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float value);  // kept above zero
    // Linear and angular drag: the share of speed lost per second is about drag × speed.
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    // RigidbodyConstraints bits. They limit what the simulation does; MovePosition and
    // MoveRotation are carried out as asked.
    int constraints() const { return constraints_; }
    void SetConstraints(int value);

    // World units per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body in the next physics step. A dynamic body is stopped (and slides) where a
    // static or kinematic collider is in the way; a kinematic body goes straight there and
    // pushes dynamic bodies aside. Without a physics world the transform is moved at once.
    void MovePosition(const Vector3& target);
    // Moves the body towards target in the next physics step, stopped by the static colliders
    // and kinematic bodies in the way and sliding along them (up to two turns), as a walking
    // character would; nothing else moves it (no gravity). For a dynamic body this is
    // MovePosition. A kinematic body still pushes dynamic bodies aside.
    void MoveAndSlide(const Vector3& target);
    void MoveRotation(const Quaternion& target);

    // Whether the body is in a physics world right now.
    bool inWorld() const { return world_ != nullptr; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsBackendAccess;
    void OnActiveChanged(bool nowActive) final;
    void Refresh();
    void Changed(bool rebuild);

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kFreezeNone;
    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
    bool active_ = false;
    bool waiting_ = false;
    PhysicsWorld* world_ = nullptr;
    PhysicsBodySlot* entry_ = nullptr;
};

}  // namespace bb
