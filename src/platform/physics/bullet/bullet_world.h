// BulletPhysics: the Bullet backend of PhysicsWorld; private to this folder (no header outside it
// includes it).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bb {
namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet collision object stands for, kept in its user index.
enum ObjectFlags : int {
    kBodyObject = 1 << 0,     // a rigid body; its user pointer is a BodyEntry
    kTriggerObject = 1 << 1,  // a trigger volume; its user pointer is a ColliderEntry
    kDynamicObject = 1 << 2,  // a dynamic rigid body
    kStaticObject = 1 << 3,   // a collider without a body
};

struct BodyEntry;

// A collider in the world. Its serial is new each time it joins, so a pair that was left by
// switching a collider off never matches the pairs of its next time in.
struct ColliderEntry : PhysicsColliderSlot {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    std::uint64_t serial = 0;
    std::uint64_t order = 0;  // creation id of the collider: the order of results and hooks
    int layer = 0;
    bool trigger = false;
    BodyEntry* body = nullptr;  // the body it moves with
    int part = -1;              // its child index in the body's shape (solid colliders of a body)
    Vector3 scale{1.f};
    btTransform offset = btTransform::getIdentity();  // pose in the body's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: static volumes and triggers
    std::size_t index = 0;                      // position in Impl::colliders and watches
    std::size_t layerSlot = kNoSlot;            // position in Impl::layerMembers[layer]
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
};

struct BodyEntry : PhysicsBodySlot {
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    std::uint64_t order = 0;
    std::uint64_t poseVersion = 0;
    int layer = 0;
    bool partsMoved = false;                    // a part moved relative to the body
    std::unique_ptr<btCompoundShape> compound;  // null when the body is its one collider's shape
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;     // solid colliders; index = child index (null = gone)
    std::vector<ColliderEntry*> triggers;  // trigger colliders that follow the body
    bool movedThisStep = false;            // a kinematic move to write back
    Vector3 stepVelocity{0.f};             // linear velocity before the step
    std::size_t index = 0;
};

// The dynamics world, with the per-step passes over every object cut down to the bodies:
// static volumes and triggers are refreshed by us only when they move.
class Simulation : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
};

// What the per-step sync looks at for each collider, kept together so the pass stays fast.
struct Watch {
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    std::uint64_t poseVersion = 0;
    int layer = 0;
};

// Pairs may collide when both layers accept each other, at least one side has a body, and either
// one is a trigger or one is a dynamic body; colliders of the same body never pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// A touching pair of colliders, a created before b; serials tell registrations apart.
struct Contact {
    std::uint64_t orderA = 0, orderB = 0;
    std::uint64_t serialA = 0, serialB = 0;
    bool trigger = false;
    float depth = 0.f;  // the smallest point distance (negative when penetrating)
    Vector3 point{0.f};
    Vector3 normalOnB{0.f};  // from b towards a
    Vector3 velocityA{0.f}, velocityB{0.f};
};

// A dynamic body's move that stopped against a collider (the gap left is too small to show up
// in Bullet's contacts of compound shapes, so the move reports the contact itself).
struct MoveContact {
    ColliderEntry* mover = nullptr;  // the part of the moving body that was stopped
    ColliderEntry* other = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};  // from the other towards the mover
};

enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter, TriggerStay };

struct ContactEvent {
    EventKind kind;
    std::uint64_t orderA, orderB;
    std::uint64_t serialA, serialB;
    Vector3 point;
    Vector3 normalOnB;
    Vector3 velocityA, velocityB;
};

}  // namespace physics_detail

class BulletPhysics final : public PhysicsBackend {
public:
    BulletPhysics();
    ~BulletPhysics() override;

    // PhysicsBackend (bullet_physics.cpp and bullet_queries.cpp).
    void Attach(PhysicsWorld& world) override { owner = &world; }
    PhysicsColliderSlot* AddCollider(Collider& collider) override;
    void RemoveCollider(PhysicsColliderSlot* slot) override;
    void ColliderChanged(PhysicsColliderSlot* slot) override;
    PhysicsBodySlot* AddBody(Rigidbody& body) override;
    void RemoveBody(PhysicsBodySlot* slot) override;
    void BodyChanged(PhysicsBodySlot* slot, bool rebuild) override;
    std::vector<Collider*> Colliders() const override;
    std::vector<Rigidbody*> Bodies() const override;
    Vector3 Velocity(const PhysicsBodySlot* slot, const Vector3& fallback) const override;
    Vector3 AngularVelocity(const PhysicsBodySlot* slot, const Vector3& fallback) const override;
    void SetVelocity(PhysicsBodySlot* slot, const Vector3& value) override;
    void SetAngularVelocity(PhysicsBodySlot* slot, const Vector3& value) override;
    void Step(float fixedDelta) override;
    void SyncTransforms() override;
    Vector3 Gravity() const override;
    void SetGravity(const Vector3& value) override;
    void SetLayerCollision(int a, int b, bool collide) override;
    bool GetLayerCollision(int a, int b) const override;
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                         bool includeTriggers) override;
    bool CheckSphere(const Vector3& center, float radius, LayerMask mask,
                     bool includeTriggers) override;
    bool Raycast(const Vector3& origin, const Vector3& unitDirection, float maxDistance,
                 LayerMask mask, bool includeTriggers, RaycastHit& hit) override;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::Simulation world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;

    std::vector<std::unique_ptr<physics_detail::ColliderEntry>> colliders;
    std::vector<physics_detail::Watch> watches;  // one per collider, same index
    std::vector<std::unique_ptr<physics_detail::BodyEntry>> bodies;
    std::unordered_map<std::uint64_t, physics_detail::ColliderEntry*> bySerial;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once no body refers to them
    PhysicsWorld* owner = nullptr;
    std::uint64_t nextSerial = 1;
    bool anyDirty = false;
    bool filtersDirty = false;  // the layer matrix changed
    bool homesDirty = false;    // a body came or went: colliders may move to another body
    std::uint32_t layerMasks[32];
    // The colliders in the Bullet world by layer, so that a query for a sparse layer (the one
    // player among a field of creatures) looks at those alone.
    std::vector<physics_detail::ColliderEntry*> layerMembers[32];

    std::vector<physics_detail::Contact> touching;  // pairs touching after the last step
    std::vector<physics_detail::Contact> scratch;   // this step's contacts
    std::vector<physics_detail::Contact> next;
    std::vector<physics_detail::ContactEvent> events;
    std::vector<physics_detail::MoveContact> moveContacts;  // this step's stopped moves

    // Bookkeeping.
    physics_detail::ColliderEntry* AddColliderEntry(Collider& c);
    void RemoveColliderEntry(physics_detail::ColliderEntry* e);
    physics_detail::BodyEntry* AddBodyEntry(Rigidbody& rb);
    void RemoveBodyEntry(physics_detail::BodyEntry* b);
    void Detach(physics_detail::ColliderEntry* e);  // out of the Bullet world and off its body
    void JoinLayer(physics_detail::ColliderEntry* e);
    void LeaveLayer(physics_detail::ColliderEntry* e);

    // Keeping Bullet in line with the scene.
    void Flush();  // rebuilds whatever is dirty
    void SyncPoses();
    void RebuildCollider(physics_detail::ColliderEntry* e);
    void RebuildBody(physics_detail::BodyEntry* b);
    void ApplyBodySettings(physics_detail::BodyEntry* b);
    physics_detail::BodyEntry* HomeOf(const physics_detail::ColliderEntry* e) const;
    int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
    int MaskOf(int layer) const { return static_cast<int>(layerMasks[layer]); }

    // The step.
    void ApplyMoves(float dt);
    btVector3 Sweep(physics_detail::BodyEntry* b, const btTransform& from, const btVector3& to);
    void FollowBodies();
    void WriteBack();
    void FindContacts();
    bool StillTouching(const physics_detail::Contact& c);
    void Deliver();

    physics_detail::ColliderEntry* Resolve(const btCollisionObject* object, int index) const;
    btCollisionObject* ObjectOf(const physics_detail::ColliderEntry* e) const;
    physics_detail::ColliderEntry* Live(std::uint64_t serial) const;
};

}  // namespace bb
