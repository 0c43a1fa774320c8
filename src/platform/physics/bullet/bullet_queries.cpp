// Sphere overlaps and ray casts of the Bullet backend.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace bb {

using namespace physics_detail;

namespace {

// Whether a sphere touches a collider's shape at the given pose; exact touching counts. Colliders
// are built from boxes, spheres and capsules only (the box's margin lies inside it, and the
// sphere's and capsule's are their radius, so these are the shapes' true surfaces).
bool SphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center,
                   btScalar radius) {
    // Distances are compared with a hair of slack, as the contact test that this replaces did.
    constexpr btScalar kSlack = 1e-5f;
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius() + kSlack;
            return local.length2() <= reach * reach;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            btVector3 nearest = local;
            nearest.setMax(-half);
            nearest.setMin(half);
            btScalar reach = radius + kSlack;
            return (local - nearest).length2() <= reach * reach;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            const btScalar h = capsule.getHalfHeight();
            btVector3 nearest(0.f, 0.f, 0.f);
            nearest[axis] = std::clamp(local[axis], -h, h);
            btScalar reach = radius + capsule.getRadius() + kSlack;
            return (local - nearest).length2() <= reach * reach;
        }
        default:
            return false;
    }
}

// Colliders touching a sphere, tested one by one against the candidates the broadphase (or a
// layer's member list) gives.
struct SphereProbe : btBroadphaseAabbCallback {
    SphereProbe(const Vector3& center, float radius, LayerMask mask, bool includeTriggers,
                bool firstOnly)
        : center(ToBt(center)),
          radius(radius),
          mask(mask),
          includeTriggers(includeTriggers),
          firstOnly(firstOnly) {}

    // A collider's pose in the world as Bullet has it, or false when it is not in.
    static bool PoseOf(const ColliderEntry& e, btTransform& pose) {
        if (e.object) {
            pose = e.object->getWorldTransform();
            return true;
        }
        if (!e.body || !e.body->body || e.part < 0)
            return false;
        pose = e.body->body->getWorldTransform() * e.offset;
        return true;
    }

    void Test(ColliderEntry* e) {
        if (!mask.Contains(e->layer) || (e->trigger && !includeTriggers) || !e->shape)
            return;
        btTransform pose;
        if (PoseOf(*e, pose) && SphereTouches(*e->shape, pose, center, radius))
            found.push_back(e);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (firstOnly && !found.empty())
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() & kBodyObject) {
            for (ColliderEntry* p : static_cast<BodyEntry*>(o->getUserPointer())->parts)
                if (p)
                    Test(p);
        } else if (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.bits) {
            // A volume of its own is in the broadphase under its collider's layer.
            Test(static_cast<ColliderEntry*>(o->getUserPointer()));
        }
        return !(firstOnly && !found.empty());
    }

    btVector3 center;
    btScalar radius;
    LayerMask mask;
    bool includeTriggers;
    bool firstOnly;
    std::vector<ColliderEntry*> found;
};

// A layer list this short is looked through instead of the broadphase.
constexpr std::size_t kShortLayer = 32;

// The nearest collider along a ray; equal distances go to the collider created first.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const BulletPhysics& impl, const Vector3& origin, LayerMask mask,
                bool includeTriggers)
        : impl(impl), origin(origin), mask(mask), includeTriggers(includeTriggers) {}

    // Volumes of their own are filtered before Bullet tests the ray against them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() & kBodyObject)
            return true;
        auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        return mask.Contains(e->layer) && (!e->trigger || includeTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = impl.Resolve(r.m_collisionObject, index);
        if (!e || !mask.Contains(e->layer) || (e->trigger && !includeTriggers))
            return m_closestHitFraction;
        float f = r.m_hitFraction;
        if (best && (f > fraction || (f == fraction && e->order > best->order)))
            return m_closestHitFraction;
        // A ray that starts inside a collider passes out of it unseen.
        if (GeometryContains(e->collider->geometry(), origin))
            return m_closestHitFraction;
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

    const BulletPhysics& impl;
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

namespace {

// The colliders that touch the sphere, in creation order (only the first found with firstOnly).
std::vector<ColliderEntry*> SphereHits(BulletPhysics& impl, const Vector3& center, float radius,
                                       LayerMask mask, bool includeTriggers, bool firstOnly) {
    SphereProbe probe(center, std::max(radius, 1e-6f), mask, includeTriggers, firstOnly);
    std::size_t listed = 0;
    for (std::uint32_t bits = mask.bits; bits && listed <= kShortLayer; bits &= bits - 1)
        listed += impl.layerMembers[std::countr_zero(bits)].size();
    if (listed <= kShortLayer) {
        for (std::uint32_t bits = mask.bits; bits; bits &= bits - 1) {
            for (ColliderEntry* e : impl.layerMembers[std::countr_zero(bits)]) {
                probe.Test(e);
                if (firstOnly && !probe.found.empty())
                    return probe.found;
            }
        }
    } else {
        const btVector3 reach(probe.radius, probe.radius, probe.radius);
        impl.broadphase.aabbTest(probe.center - reach, probe.center + reach, probe);
    }
    if (probe.found.size() < 2)
        return probe.found;
    std::sort(probe.found.begin(), probe.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
    probe.found.erase(std::unique(probe.found.begin(), probe.found.end()), probe.found.end());
    return probe.found;
}

}  // namespace

std::vector<Collider*> BulletPhysics::OverlapSphere(const Vector3& center, float radius,
                                                    LayerMask mask, bool includeTriggers) {
    Flush();
    std::vector<ColliderEntry*> hits =
        SphereHits(*this, center, radius, mask, includeTriggers, false);
    std::vector<Collider*> out;
    out.reserve(hits.size());
    for (ColliderEntry* e : hits) out.push_back(e->collider);
    return out;
}

bool BulletPhysics::CheckSphere(const Vector3& center, float radius, LayerMask mask,
                                bool includeTriggers) {
    Flush();
    return !SphereHits(*this, center, radius, mask, includeTriggers, true).empty();
}

bool BulletPhysics::Raycast(const Vector3& origin, const Vector3& unit, float maxDistance,
                            LayerMask mask, bool includeTriggers, RaycastHit& hit) {
    Flush();
    float reach = std::min(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    RayCallback callback(*this, origin, mask, includeTriggers);
    world.rayTest(from, to, callback);
    if (!callback.best)
        return false;
    hit.collider = callback.best->collider;
    hit.distance = callback.fraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(FromBt(callback.normal));
    return true;
}

}  // namespace bb
