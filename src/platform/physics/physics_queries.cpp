// Sphere overlaps and ray casts of PhysicsWorld, and the Physics shorthands.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace bb {

using namespace physics_detail;

namespace {

// Colliders touching a probe shape; exact touching counts.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld::Impl& impl, const btCollisionObject* probe, LayerMask mask,
                    bool includeTriggers)
        : impl(impl), probe(probe), mask(mask), includeTriggers(includeTriggers) {}

    // Replaces Bullet's own group and mask test and lets each pair through; layer and trigger are
    // checked in `addSingleResult`, once the entry is known.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // A positive distance is a gap between the surfaces, a negative one is penetration. A gap
        // of 0.001 is dropped, while 0 and -0.2 go on to the filters.
        if (cp.getDistance() > 0.f)
            return 0.f;
        // Bullet may pass the probe on either side, so the other object and its index have to be
        // taken from the same side. With the probe as `w1`, the collider is `w0` and its index is
        // `i0`.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderEntry* e = impl.Resolve(other, probeFirst ? i1 : i0);
        if (!e || !mask.Contains(e->layer) || (e->trigger && !includeTriggers))
            return 0.f;
        found.push_back(e);
        return 0.f;
    }

    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool includeTriggers;
    std::vector<ColliderEntry*> found;
};

// The nearest collider along a ray; equal distances go to the collider created first.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl, const Vector3& origin, LayerMask mask,
                bool includeTriggers)
        : impl(impl), origin(origin), mask(mask), includeTriggers(includeTriggers) {}

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // Bullet gives shape info for a hit in a child of a compound shape, with the child's
        // number in `m_triangleIndex`; -1 stands for a hit without such info.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = impl.Resolve(r.m_collisionObject, index);
        // Returning the limit unchanged leaves the ray as long as it was, so a rejected collider
        // doesn't hide one behind it.
        if (!e || !mask.Contains(e->layer) || (e->trigger && !includeTriggers))
            return m_closestHitFraction;
        float f = r.m_hitFraction;
        // Bullet need not report hits from near to far. If the best is order 7 at 0.5, a hit at
        // 0.6 loses, order 9 at 0.5 loses, and order 3 at 0.5 goes on to replace it.
        if (best && (f > fraction || (f == fraction && e->order > best->order)))
            return m_closestHitFraction;
        // A ray that starts inside a collider passes out of it unseen.
        if (GeometryContains(e->collider->geometry(), origin))
            return m_closestHitFraction;
        // Taking this hit shortens the ray. Bullet wants fractions strictly below the limit, so
        // with f = 0.5 the limit becomes the next float above, about 0.50000006, and another hit
        // at 0.5 still arrives.
        best = e;
        fraction = f;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Keep hits at exactly this distance coming, for the creation-order tie break.
        m_closestHitFraction = std::nextafter(f, 2.f);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    const PhysicsWorld::Impl& impl;
    Vector3 origin;
    LayerMask mask;
    bool includeTriggers;
    ColliderEntry* best = nullptr;
    float fraction = 1.f;
    btVector3 normal{0.f, 0.f, 0.f};
};

// A cap on ray length, so an endless ray stays within float range.
constexpr float kLongestRay = 1e5f;

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   LayerMask mask, bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0.f) || mask.bits == 0)
        return out;
    AdoptWaiting();
    impl_->Flush();
    // A radius of 0 is allowed and becomes a tiny sphere of 1e-6, so a point query goes through
    // the same contact test.
    btSphereShape sphere(std::max(radius, 1e-6f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback(*impl_, &probe, mask, includeTriggers);
    impl_->world.contactTest(&probe, callback);
    // One pair can report several contact points, so an entry may be in the list more than once.
    // Sorting gives creation order and also brings the repeats together, which `std::unique` needs
    // since it drops only neighbours.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()),
                         callback.found.end());
    out.reserve(callback.found.size());
    for (ColliderEntry* e : callback.found) out.push_back(e->collider);
    return out;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, LayerMask mask,
                               bool includeTriggers) {
    return !OverlapSphere(center, radius, mask, includeTriggers).empty();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, bool includeTriggers) {
    float length = glm::length(direction);
    // Zero-length and NaN directions fail here, before the division below. `hit` is left untouched
    // on each path that returns false.
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || mask.bits == 0)
        return false;
    AdoptWaiting();
    impl_->Flush();
    Vector3 unit = direction / length;
    // An infinite `maxDistance` would make the end point infinite or NaN (0 times infinity), so
    // the reach stops at 1e5 and colliders beyond it are not found.
    float reach = std::min(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    RayCallback callback(*impl_, origin, mask, includeTriggers);
    impl_->world.rayTest(from, to, callback);
    if (!callback.best)
        return false;
    hit.collider = callback.best->collider;
    // The fraction is measured along `reach`, not `maxDistance`. For direction (0, 0, 2) and
    // `maxDistance` 10, `unit` is (0, 0, 1), and a fraction of 0.25 gives a distance of 2.5.
    hit.distance = callback.fraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(FromBt(callback.normal));
    return true;
}

// ---- Physics ------------------------------------------------------------------------------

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
    // Passing this throwaway record selects the other overload, so the function does not call
    // itself.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

}  // namespace bb
