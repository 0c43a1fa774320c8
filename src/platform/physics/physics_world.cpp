/*
 * Tracks which colliders and bodies are in a world and passes steps, settings and queries on to
 * its backend. A component that joins while there is a current world gets a backend slot at once;
 * otherwise it goes on a waiting list shared by the whole program, which the current world empties
 * at its next step, sync or query. A component is thus out, waiting, or in a world with `world_`
 * and `entry_` set, and `Join` and `Leave` move it between these states. A destroyed world puts
 * its members back on the waiting lists.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/rigidbody.h"

namespace bb {

namespace {

// Colliders and bodies that are active but found no world to join yet.
std::vector<Collider*>& WaitingColliders() {
    static std::vector<Collider*> list;
    return list;
}
std::vector<Rigidbody*>& WaitingBodies() {
    static std::vector<Rigidbody*> list;
    return list;
}

template <typename T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer <= 31;
}

}  // namespace

PhysicsWorld::PhysicsWorld(std::unique_ptr<PhysicsBackend> backend) : backend_(std::move(backend)) {
    backend_->Attach(*this);
}

PhysicsWorld::~PhysicsWorld() {
    if (Runtime::HasCurrent())
        Runtime::Current().RemoveSystem(this);
    // Whatever is still in waits for the next world.
    for (Collider* c : backend_->Colliders()) {
        // The backend is about to go, so both pointers must be cleared, or a later `Leave` or
        // setter would reach into a world that no longer exists.
        c->world_ = nullptr;
        c->entry_ = nullptr;
        c->waiting_ = true;
        WaitingColliders().push_back(c);
    }
    for (Rigidbody* rb : backend_->Bodies()) {
        // The simulated velocities are read while the slot can still be used and are kept in the
        // body, so they outlive this world.
        rb->velocity_ = backend_->Velocity(rb->entry_, rb->velocity_);
        rb->angularVelocity_ = backend_->AngularVelocity(rb->entry_, rb->angularVelocity_);
        rb->world_ = nullptr;
        rb->entry_ = nullptr;
        rb->waiting_ = true;
        WaitingBodies().push_back(rb);
    }
    backend_.reset();
}

PhysicsWorld* PhysicsWorld::Of(const Runtime& runtime) {
    return runtime.GetSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    return Runtime::HasCurrent() ? Of(Runtime::Current()) : nullptr;
}

// Does not check for an earlier join; a second call would add the collider twice. The caller has
// to test first, as `Rigidbody::Refresh` does for bodies.
void PhysicsWorld::Join(Collider& c) {
    PhysicsWorld* w = Current();
    if (!w) {
        c.waiting_ = true;
        WaitingColliders().push_back(&c);
        return;
    }
    c.world_ = w;
    c.entry_ = w->backend_->AddCollider(c);
}

// Handles both states and does nothing for a collider that is in neither. A pointer left on the
// waiting list would be adopted later, even after the collider is gone.
void PhysicsWorld::Leave(Collider& c) {
    if (c.waiting_) {
        EraseOne(WaitingColliders(), &c);
        c.waiting_ = false;
    }
    if (c.world_) {
        c.world_->backend_->RemoveCollider(c.entry_);
        c.world_ = nullptr;
        c.entry_ = nullptr;
    }
}

// A waiting collider has no slot, so the change isn't passed on. Nothing is lost: a new slot
// starts out dirty, and `AddCollider` is given the collider as it is by then.
void PhysicsWorld::Changed(Collider& c) {
    if (c.entry_)
        c.world_->backend_->ColliderChanged(c.entry_);
}

void PhysicsWorld::Join(Rigidbody& rb) {
    PhysicsWorld* w = Current();
    if (!w) {
        rb.waiting_ = true;
        WaitingBodies().push_back(&rb);
        return;
    }
    rb.world_ = w;
    rb.entry_ = w->backend_->AddBody(rb);
}

void PhysicsWorld::Leave(Rigidbody& rb) {
    if (rb.waiting_) {
        EraseOne(WaitingBodies(), &rb);
        rb.waiting_ = false;
    }
    if (rb.world_) {
        rb.world_->backend_->RemoveBody(rb.entry_);
        rb.world_ = nullptr;
        rb.entry_ = nullptr;
    }
}

void PhysicsWorld::Changed(Rigidbody& rb, bool rebuild) {
    if (rb.entry_)
        rb.world_->backend_->BodyChanged(rb.entry_, rebuild);
}

void PhysicsWorld::AdoptWaiting() {
    if (WaitingColliders().empty() && WaitingBodies().empty())
        return;
    // A world that isn't attached to the current runtime leaves the lists alone for the one that
    // is.
    if (Current() != this)
        return;
    // Bodies go in first, so that a collider added below finds a body that waited with it already
    // in the world. Swapping empties the shared list before any `AddBody` call, so a join during
    // the loop can't disturb the iteration.
    std::vector<Rigidbody*> bodies;
    bodies.swap(WaitingBodies());
    for (Rigidbody* rb : bodies) {
        rb->waiting_ = false;
        rb->world_ = this;
        rb->entry_ = backend_->AddBody(*rb);
    }
    std::vector<Collider*> colliders;
    colliders.swap(WaitingColliders());
    for (Collider* c : colliders) {
        c->waiting_ = false;
        c->world_ = this;
        c->entry_ = backend_->AddCollider(*c);
    }
}

void PhysicsWorld::FixedStep(float fixedDelta) {
    // Colliders and bodies that came while no world was attached.
    AdoptWaiting();
    backend_->Step(fixedDelta);
}

Vector3 PhysicsWorld::gravity() const {
    return backend_->Gravity();
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    backend_->SetGravity(value);
}

// A pair with a layer outside 0..31 is ignored here; reading such a pair gives false.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (ValidLayer(a) && ValidLayer(b))
        backend_->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && backend_->GetLayerCollision(a, b);
}

void PhysicsWorld::SyncTransforms() {
    AdoptWaiting();
    backend_->SyncTransforms();
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(backend_->Colliders().size());
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(backend_->Bodies().size());
}

// ---- Queries ----------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   LayerMask mask, bool includeTriggers) {
    // Negated so that a NaN radius fails as well; `radius < 0.f` would let it through.
    if (!(radius >= 0.f) || mask.bits == 0)
        return {};
    AdoptWaiting();
    return backend_->OverlapSphere(center, radius, mask, includeTriggers);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, LayerMask mask,
                               bool includeTriggers) {
    if (!(radius >= 0.f) || mask.bits == 0)
        return false;
    AdoptWaiting();
    return backend_->CheckSphere(center, radius, mask, includeTriggers);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, bool includeTriggers) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || mask.bits == 0)
        return false;
    AdoptWaiting();
    // The direction is passed as a unit vector but `maxDistance` as given, so the backend may see
    // infinity, the default. A direction of (0, 3, 4) has length 5 and arrives as (0, 0.6, 0.8).
    return backend_->Raycast(origin, direction / length, maxDistance, mask, includeTriggers, hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                              bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, mask, includeTriggers) : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask mask,
                          bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->CheckSphere(center, radius, mask, includeTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask mask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask mask, bool includeTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

// ---- Contact records and backend access -------------------------------------------------------

Transform* Collision::transform() const {
    return gameObject ? gameObject->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Vector3 PhysicsBackendAccess::StoredVelocity(const Rigidbody& body) {
    return body.velocity_;
}

Vector3 PhysicsBackendAccess::StoredAngularVelocity(const Rigidbody& body) {
    return body.angularVelocity_;
}

// Writes the fields directly, past `SetVelocity`: frozen axes aren't zeroed and the backend isn't
// called back.
void PhysicsBackendAccess::StoreVelocities(Rigidbody& body, const Vector3& linear,
                                           const Vector3& angular) {
    body.velocity_ = linear;
    body.angularVelocity_ = angular;
}

void PhysicsBackendAccess::StoreVelocity(Rigidbody& body, const Vector3& linear) {
    body.velocity_ = linear;
}

// The slot pointer means something only to the backend of the body's own world, so another world
// gets nullptr, as it does for a waiting body.
PhysicsBodySlot* PhysicsBackendAccess::SlotIn(const Rigidbody& body, const PhysicsWorld& world) {
    return body.world_ == &world ? body.entry_ : nullptr;
}

}  // namespace bb
