/*
 * Keeps a body's settings and stored velocities, and passes changes on to the world it is in.
 * Going active or inactive makes `Refresh` join or leave. While the body has no slot, setters just
 * store their values and moves go straight to the transform. With a slot, changes are reported to
 * the backend, velocities are read from it, and moves are left in the slot for the step.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"

namespace bb {

namespace {
// Velocity along frozen axes is dropped.
Vector3 Free(const Vector3& v, int constraints, int xBit) {
    // Expects the y and z bits right above `xBit`. With `constraints` equal to `xBit << 1`, (1, 2,
    // 3) becomes (1, 0, 3).
    return {constraints & xBit ? 0.f : v.x, constraints & (xBit << 1) ? 0.f : v.y,
            constraints & (xBit << 2) ? 0.f : v.z};
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_ || waiting_)
        PhysicsWorld::Leave(*this);
}

void Rigidbody::OnActiveChanged(bool nowActive) {
    active_ = nowActive;
    Refresh();
}

void Rigidbody::Refresh() {
    bool want = active_ && !isDestroyed();
    // Waiting counts as in, so repeated calls can't join twice.
    bool in = world_ || waiting_;
    if (want && !in)
        PhysicsWorld::Join(*this);
    else if (!want && in)
        PhysicsWorld::Leave(*this);
}

void Rigidbody::Changed(bool rebuild) {
    if (world_)
        PhysicsWorld::Changed(*this, rebuild);
}

void Rigidbody::SetMass(float value) {
    // The clamp comes before the comparison, so setting 0 twice yields 1e-6 both times and the
    // second call causes no rebuild.
    value = std::max(value, 1e-6f);
    if (mass_ == value)
        return;
    mass_ = value;
    Changed(true);
}

void Rigidbody::SetDrag(float value) {
    drag_ = std::max(value, 0.f);
    Changed(false);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = std::max(value, 0.f);
    Changed(false);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value)
        return;
    useGravity_ = value;
    Changed(false);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value)
        return;
    isKinematic_ = value;
    Changed(true);
}

void Rigidbody::SetConstraints(int value) {
    constraints_ = value & kFreezeAll;
    Changed(false);
}

Vector3 Rigidbody::velocity() const {
    return entry_ ? world_->backend_->Velocity(entry_, velocity_) : velocity_;
}

// A kinematic body's value is stored but not sent on, as the backend call is for dynamic bodies.
void Rigidbody::SetVelocity(const Vector3& value) {
    velocity_ = Free(value, constraints_, kFreezePositionX);
    if (entry_ && !isKinematic_)
        world_->backend_->SetVelocity(entry_, velocity_);
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? world_->backend_->AngularVelocity(entry_, angularVelocity_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity_ = Free(value, constraints_, kFreezeRotationX);
    if (entry_ && !isKinematic_)
        world_->backend_->SetAngularVelocity(entry_, angularVelocity_);
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::MovePosition(const Vector3& target) {
    if (!entry_) {
        transform()->SetPosition(target);
        return;
    }
    entry_->moveRequested = true;
    // Undoes the sweep of a `MoveAndSlide` still waiting in the slot: the latest call sets both
    // the target and the manner of the move.
    entry_->slideRequested = false;
    entry_->moveTarget = target;
}

void Rigidbody::MoveAndSlide(const Vector3& target) {
    if (!entry_) {
        transform()->SetPosition(target);
        return;
    }
    entry_->moveRequested = true;
    entry_->slideRequested = true;
    entry_->moveTarget = target;
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    if (!entry_) {
        transform()->SetRotation(target);
        return;
    }
    entry_->rotateRequested = true;
    entry_->rotateTarget = glm::normalize(target);
}

}  // namespace bb
