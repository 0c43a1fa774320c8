// PhysicsWorld: the physics system of a runtime — simulation, contact callbacks and queries.
//
//   PhysicsWorld world;
//   runtime.AddSystem(&world);
//
// Each fixed step: transforms moved by code (or by a parent) are synced into the world, the world
// steps once, dynamic bodies' poses are written back to their transforms, and then the contact
// hooks run on the behaviours of both game objects of each pair — trigger exit, then enter
// (trigger and collision), then stay, each in the order of the colliders' creation. Trigger and
// collision hooks need a rigid body on at least one side; disabled behaviours receive them too.
// A collider switched off, deactivated or destroyed leaves its pairs without an exit.
//
// The simulation is a PhysicsBackend (physics_backend.h); the build links one (Bullet: its own
// target, bb_physics_bullet) and a world made without one gets that. No backend type appears in
// these headers.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/physics/contact_listener.h"  // the hooks of behaviours that hear of contacts

namespace bb {

class Collider;
class GameObject;
class PhysicsBackend;
class Rigidbody;
class Transform;

// A solid contact, as seen by one of its two game objects.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
    Vector3 point{0.f};              // where the two touch, in world space
    Vector3 normal{0.f};             // from the other collider towards this one
    Vector3 relativeVelocity{0.f};   // the other's velocity minus this one's, before the step
    Transform* transform() const;
};

// The first collider a ray meets.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};  // the surface normal at the point
    float distance = 0.f;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public System {
public:
    // A world on the backend this build links by default (bb_physics_default).
    PhysicsWorld();
    explicit PhysicsWorld(std::unique_ptr<PhysicsBackend> backend);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world attached to a runtime (nullptr when there is none).
    static PhysicsWorld* Of(const Runtime& runtime);
    // The world of the current runtime, if there is a runtime and it has one.
    static PhysicsWorld* Current();

    void FixedStep(float fixedDelta) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& value);
    // Whether colliders on layers a and b touch (both ways; all pairs do at first).
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // Queries. Results come in the order of the colliders' creation. They see the world as of
    // the last step, plus colliders added or changed since; call SyncTransforms first to see
    // transforms moved since the last step.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         LayerMask mask = LayerMask::Everything(),
                                         bool includeTriggers = true);
    bool CheckSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything(),
                     bool includeTriggers = true);
    // The nearest collider along the ray within maxDistance (direction need not be unit length).
    // A ray that starts inside a collider does not hit that collider.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                 bool includeTriggers = true);
    // Syncs every moved transform into the world now (the step does this by itself).
    void SyncTransforms();

    int colliderCount() const;
    int bodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct PhysicsBackendAccess;

    // Colliders and bodies join the world of the current runtime, or wait for one.
    static void Join(Collider& collider);
    static void Leave(Collider& collider);
    static void Changed(Collider& collider);
    static void Join(Rigidbody& body);
    static void Leave(Rigidbody& body);
    static void Changed(Rigidbody& body, bool rebuild);
    void AdoptWaiting();

    std::unique_ptr<PhysicsBackend> backend_;
};

// Queries against the world of the current runtime; without one they find nothing.
struct Physics {
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                LayerMask mask = LayerMask::Everything(),
                                                bool includeTriggers = true);
    static bool CheckSphere(const Vector3& center, float radius,
                            LayerMask mask = LayerMask::Everything(), bool includeTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                        bool includeTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                        bool includeTriggers = true);
};

}  // namespace bb
