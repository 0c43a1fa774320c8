// The Bullet backend of PhysicsWorld: bookkeeping, the step and the contact hooks.
#include "platform/physics/bullet/bullet_physics.h"

#include "platform/physics/bullet/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/contact_listener.h"

namespace bb {

using namespace physics_detail;

namespace {

// A solid contact begins within this distance and lasts while the two stay within the second.
constexpr float kSolidContactBegins = 5e-3f;
// The wider limit stops a resting pair that jitters from beginning again and again. At a gap of
// 0.01 a new pair does not begin, since that is above 0.005, but an existing one goes on, since it
// is below 0.02.
constexpr float kSolidContactLasts = 2e-2f;
// The gap a dynamic body moved into something keeps to it.
constexpr float kMoveSkin = 1e-3f;

// Position and rotation only. A Bullet pose has no scale, so a changed scale makes SyncPoses ask
// for a rebuilt shape instead.
btTransform PoseOf(const Transform& t) {
    return ToBt(t.position(), t.rotation());
}

// Compares with a tolerance, so rounding in an offset does not count as movement. The quaternion
// product is taken without its sign because q and -q are the same rotation; the limit on it lets
// through turns of up to about half a degree.
bool SamePose(const btTransform& a, const btTransform& b) {
    constexpr float kEps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps)
        return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.f) < kEps;
}

// Sizes are raised to a tiny minimum, so a flat or zero-sized collider still gets a valid shape.
// All the shapes made here are convex, which Sweep relies on when it casts them.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
    constexpr float kSmallest = 1e-4f;
    switch (g.shape) {
        case ColliderShape::Box: {
            btVector3 half = ToBt(glm::max(g.halfExtents, Vector3(kSmallest)));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; keep it well inside thin boxes.
            float thinnest = half[half.minAxis()];
            // A thinnest half extent of 0.05 gets a margin of 0.01, while 0.5 would give 0.1 and
            // is cut to 0.04.
            box->setMargin(std::clamp(thinnest * 0.2f, kSmallest * 0.1f, 0.04f));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(std::max(g.radius, kSmallest));
        case ColliderShape::Capsule: {
            float r = std::max(g.radius, kSmallest);
            // Bullet wants the distance between the centres of the two caps, not the full length:
            // radius 0.5 and half segment 0.5 pass 1 here and make a capsule 2 long.
            float h = 2.f * g.halfSegment;
            if (g.axis == 0)
                return std::make_unique<btCapsuleShapeX>(r, h);
            if (g.axis == 2)
                return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

// The user index tells what the user pointer holds: a BodyEntry for a body's object, a
// ColliderEntry for a trigger or static collider. Returns null for a collider that belongs to no
// body.
BodyEntry* BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() & kBodyObject)
        return static_cast<BodyEntry*>(o->getUserPointer());
    return static_cast<ColliderEntry*>(o->getUserPointer())->body;
}

// Per-second damping of Bullet that loses the share drag × dt of the speed in each step.
float DampingFor(float drag) {
    if (drag <= 0.f)
        return 0.f;
    // The fallback keeps the division below defined when the fixed step is not positive.
    float dt = Time::fixedDeltaTime() > 0.f ? Time::fixedDeltaTime() : 0.02f;
    // Bullet multiplies the speed by (1 - damping)^dt in each step, so the wanted factor per step
    // is raised to 1/dt here. With drag 1 and dt 0.02 a step keeps 1/1.02 of the speed, about
    // 0.98; over 50 steps that is 0.37, so the damping is about 0.63.
    float keep = std::pow(1.f / (1.f + drag * dt), 1.f / dt);
    return std::clamp(1.f - keep, 0.f, 1.f);
}

// Sweeps a body's solid parts against what can stop it: static colliders and kinematic bodies.
struct MoveSweep : btCollisionWorld::ClosestConvexResultCallback {
    MoveSweep(const BodyEntry* self, const btVector3& direction, const btVector3& from,
              const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), direction(direction) {}

    // The base class tests layers. Triggers never block, and dynamic bodies are left for the
    // simulation to push. The last test keeps a kinematic mover from being stopped by itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() & (kTriggerObject | kDynamicObject))
            return false;
        return BodyOf(o) != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        // The rest of this method compares against the move in world space, so a local normal is
        // turned by the hit object's rotation first.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // Surfaces the move runs along or away from do not stop it (the floor under a walker).
        if (n.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        // For a compound Bullet passes the child index in this field, and the base class does not
        // keep it. It has to be read before the base call below lowers the closest fraction; -1
        // means a plain shape.
        if (r.m_hitFraction < m_closestHitFraction)
            hitIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const BodyEntry* self;
    btVector3 direction;
    int hitIndex = -1;  // the part hit, when the hit object is a body
};

// A convex shape swept from one pose to another against the candidates of the broadphase box
// around the sweep. Bullet's own sweep walks the broadphase as a fattened ray, which costs more
// for the short moves of a step; the candidates and the per-object test are the same.
struct SweepCandidates : btBroadphaseAabbCallback {
    SweepCandidates(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                    btCollisionWorld::ConvexResultCallback& result)
        : shape(shape), from(from), to(to), result(result) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at fraction 0 cannot be beaten, so the remaining candidates skip the costly shape
        // test.
        if (result.m_closestHitFraction == 0.f)
            return false;
        if (!result.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            return true;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(),
                                            o->getWorldTransform(), result, 0.f);
        return true;
    }
    const btConvexShape* shape;
    btTransform from, to;
    btCollisionWorld::ConvexResultCallback& result;
};

// The searched box is the union of the shape's boxes at both ends. That covers the whole path
// because Sweep uses the same rotation for start and end. A box of half width 0.5 moved from x = 0
// to 1 searches x from -0.5 to 1.5.
void SweepConvex(btBroadphaseInterface& broadphase, const btConvexShape* shape,
                 const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result) {
    btVector3 lo, hi, lo2, hi2;
    shape->getAabb(from, lo, hi);
    shape->getAabb(to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    SweepCandidates candidates(shape, from, to, result);
    broadphase.aabbTest(lo, hi, candidates);
}

// The distance between two given colliders (parts of bodies told apart by their index).
struct PairDistance : btCollisionWorld::ContactResultCallback {
    PairDistance(const btCollisionObject* a, int partA, const btCollisionObject* b, int partB)
        : a(a), b(b), partA(partA), partB(partB) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    // Bullet may report the two objects in either order, so the indices are matched to a and b
    // first. A part of -1 accepts any index. When no point is reported, nearest keeps its huge
    // start value and the pair counts as apart.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper*, int, int i1) override {
        bool aFirst = w0->getCollisionObject() == a;
        int ia = aFirst ? i0 : i1, ib = aFirst ? i1 : i0;
        if ((partA >= 0 && ia != partA) || (partB >= 0 && ib != partB))
            return 0.f;
        nearest = std::min(nearest, static_cast<float>(cp.getDistance()));
        return 0.f;
    }
    const btCollisionObject* a;
    const btCollisionObject* b;
    int partA, partB;
    float nearest = 1e30f;
};

}  // namespace

namespace physics_detail {

// Replaces Bullet's own layer test, so both masks are checked here. Two static objects never pair,
// even if one is a trigger, and neither do two objects of one body. Triggers pair with the rest;
// solid pairs need a dynamic side, so a kinematic body against a static wall gets no manifold and
// is noticed only by Sweep.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    int fa = oa->getUserIndex(), fb = ob->getUserIndex();
    if ((fa & kStaticObject) && (fb & kStaticObject))
        return false;
    // The null test matters: two colliders without a body would otherwise look like parts of the
    // same one.
    BodyEntry* body = BodyOf(oa);
    if (body && body == BodyOf(ob))
        return false;
    if ((fa | fb) & kTriggerObject)
        return true;
    return ((fa | fb) & kDynamicObject) != 0;
}

void Simulation::updateAabbs() {
    // Kinematic bodies' boxes are brought up to date by us whenever they move (moves, teleports,
    // rebuilds); only the dynamic ones' change inside the step.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && !body->isKinematicObject())
            updateSingleAabb(body);
    }
}

void Simulation::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace physics_detail

// ---- BulletPhysics: bookkeeping
// ---------------------------------------------------------------------

BulletPhysics::BulletPhysics() {
    world.setGravity(btVector3(0.f, -9.81f, 0.f));
    world.setForceUpdateAllAabbs(false);
    // New pairs are looked for once per step, tree against tree, rather than from the root for
    // every box that moves (thousands of creatures each step).
    broadphase.m_deferedcollide = true;
    // Set before any object is added, so no pair is ever formed without it.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // All layers collide with each other until SetLayerCollision clears a bit.
    for (auto& m : layerMasks) m = 0xffffffffu;
}

// The world keeps bare pointers to objects the entries own, so they are taken out while those
// entries are still alive.
BulletPhysics::~BulletPhysics() {
    for (auto& e : colliders)
        if (e->object)
            world.removeCollisionObject(e->object.get());
    for (auto& b : bodies)
        if (b->body)
            world.removeRigidBody(b->body.get());
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// Only registers the collider; its shape and Bullet object are made by the next Flush. The serial
// is new for each registration, so a contact remembered from an earlier one no longer resolves
// through Live. The order comes from the instance id and sorts contact pairs.
ColliderEntry* BulletPhysics::AddColliderEntry(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = c.transform();
    e->gameObject = c.gameObject();
    e->serial = nextSerial++;
    e->order = c.InstanceId();
    e->index = colliders.size();
    ColliderEntry* raw = e.get();
    colliders.push_back(std::move(e));
    // watches runs parallel to colliders, index for index, and holds just what SyncPoses compares
    // each step. RebuildCollider fills in the two zeros.
    watches.push_back({raw->transform, raw->gameObject, 0, 0});
    bySerial[raw->serial] = raw;
    anyDirty = true;
    return raw;
}

// The slot remembers the position in the layer's list, which lets LeaveLayer remove without
// searching.
void BulletPhysics::JoinLayer(ColliderEntry* e) {
    auto& members = layerMembers[e->layer];
    e->layerSlot = members.size();
    members.push_back(e);
}

void BulletPhysics::LeaveLayer(ColliderEntry* e) {
    if (e->layerSlot == ColliderEntry::kNoSlot)
        return;
    auto& members = layerMembers[e->layer];
    // The last member takes the freed place and learns its new slot. When e is itself the last, it
    // is briefly written over itself, which is why its slot is cleared only afterwards. e->layer
    // must still be the layer it joined under, so RebuildCollider detaches before reading the new
    // one.
    members[e->layerSlot] = members.back();
    members[e->layerSlot]->layerSlot = e->layerSlot;
    members.pop_back();
    e->layerSlot = ColliderEntry::kNoSlot;
}

// Undoes everything RebuildCollider set up: layer list, own object, place in the body and shape.
// The entry itself stays registered.
void BulletPhysics::Detach(ColliderEntry* e) {
    LeaveLayer(e);
    if (e->object) {
        world.removeCollisionObject(e->object.get());
        e->object.reset();
    }
    if (BodyEntry* b = e->body) {
        if (e->part >= 0) {
            // The place is emptied, not erased, because the other parts' positions must go on
            // matching the child indices of the current compound. RebuildBody closes the gaps.
            b->parts[static_cast<std::size_t>(e->part)] = nullptr;
            b->dirty = true;
            anyDirty = true;
        } else {
            b->triggers.erase(std::remove(b->triggers.begin(), b->triggers.end(), e),
                              b->triggers.end());
        }
        e->body = nullptr;
        e->part = -1;
    }
    // A body's compound may still point at the shape until the body is rebuilt.
    if (e->shape)
        retired.push_back(std::move(e->shape));
}

void BulletPhysics::RemoveColliderEntry(ColliderEntry* e) {
    Detach(e);
    bySerial.erase(e->serial);
    std::size_t i = e->index;
    // The last entry moves into the gap in both arrays at once, keeping them parallel, and its
    // index is corrected. The pop below destroys e.
    if (i + 1 != colliders.size()) {
        std::swap(colliders[i], colliders.back());
        std::swap(watches[i], watches.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
    watches.pop_back();
}

BodyEntry* BulletPhysics::AddBodyEntry(Rigidbody& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->rigidbody = &rb;
    b->transform = rb.transform();
    b->gameObject = rb.gameObject();
    b->order = rb.InstanceId();
    b->index = bodies.size();
    BodyEntry* raw = b.get();
    bodies.push_back(std::move(b));
    // A new body can take over colliders on its object and below it, so Flush looks up every
    // collider's home again.
    homesDirty = true;
    anyDirty = true;
    return raw;
}

void BulletPhysics::RemoveBodyEntry(BodyEntry* b) {
    Rigidbody& rb = *b->rigidbody;
    if (b->body) {
        // The velocities go back into the Rigidbody, so they outlive the Bullet body and a later
        // registration can start from them.
        PhysicsBackendAccess::StoreVelocities(rb, FromBt(b->body->getLinearVelocity()),
                                              FromBt(b->body->getAngularVelocity()));
        world.removeRigidBody(b->body.get());
    }
    // Its colliders become static, or join a body further up, at the next flush.
    for (ColliderEntry* p : b->parts) {
        if (!p)
            continue;
        p->body = nullptr;
        p->part = -1;
        p->dirty = true;
    }
    for (ColliderEntry* t : b->triggers) {
        t->body = nullptr;
        t->dirty = true;
    }
    anyDirty = true;
    homesDirty = true;
    std::size_t i = b->index;
    if (i + 1 != bodies.size()) {
        // Same swap with the last entry as for colliders; b is gone after the pop.
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
}

// Contacts keep serials instead of pointers, and this lookup gives null once the collider has been
// removed.
ColliderEntry* BulletPhysics::Live(std::uint64_t serial) const {
    auto it = bySerial.find(serial);
    return it == bySerial.end() ? nullptr : it->second;
}

// Turns a Bullet object and child index into the collider it stands for. A body that uses its one
// collider's shape directly reports no child index, so a single part is returned whatever the
// index. The result can be null, for an emptied part or an unclear index, and callers check for
// that.
ColliderEntry* BulletPhysics::Resolve(const btCollisionObject* o, int index) const {
    if (o->getUserIndex() & kBodyObject) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (index >= 0 && index < static_cast<int>(b->parts.size()))
            return b->parts[static_cast<std::size_t>(index)];
        return b->parts.size() == 1 ? b->parts[0] : nullptr;
    }
    return static_cast<ColliderEntry*>(o->getUserPointer());
}

// Walks up from the collider's own object and stops at the first Rigidbody, so a nested body takes
// the colliders below it away from an outer one.
BodyEntry* BulletPhysics::HomeOf(const ColliderEntry* e) const {
    for (const Transform* t = e->transform; t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            return static_cast<BodyEntry*>(PhysicsBackendAccess::SlotIn(*rb, *owner));
    }
    return nullptr;
}

// ---- BulletPhysics: keeping Bullet in line with the scene
// --------------------------------------------

void BulletPhysics::Flush() {
    if (!anyDirty)
        return;
    anyDirty = false;
    // Bullet receives an object's layer group and mask only when it is added, so a changed layer
    // rule means adding everything again.
    if (filtersDirty) {
        filtersDirty = false;
        for (auto& e : colliders) e->dirty = true;
        for (auto& b : bodies) b->dirty = true;
    }
    if (homesDirty) {
        homesDirty = false;
        // Only colliders whose nearest body differs from the one they were built for are marked;
        // the rest keep their objects.
        for (auto& e : colliders)
            if (!e->dirty && HomeOf(e.get()) != e->body)
                e->dirty = true;
    }
    // Colliders first: solid ones join their body's shape, which is built after.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->dirty)
            RebuildCollider(colliders[i].get());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->dirty)
            RebuildBody(bodies[i].get());
    // Every body that used a retired shape has been rebuilt by now, so nothing points at these any
    // more.
    retired.clear();
}

// Detaches the old state and builds anew. A solid collider on a body becomes one of its parts and
// gets no Bullet object of its own; triggers and colliders without a body get one each.
void BulletPhysics::RebuildCollider(ColliderEntry* e) {
    Detach(e);
    e->dirty = false;
    const Collider& c = *e->collider;
    ColliderGeometry g = c.geometry();
    e->trigger = c.isTrigger();
    e->layer = e->gameObject->layer();
    // Recording the current layer and pose version keeps the next SyncPoses from treating this
    // state as a change.
    watches[e->index].layer = e->layer;
    watches[e->index].poseVersion = e->transform->poseVersion();
    e->scale = glm::abs(e->transform->lossyScale());
    e->shape = MakeShape(g);
    btTransform pose = ToBt(g.center, g.rotation);

    BodyEntry* home = HomeOf(e);
    e->body = home;
    if (home) {
        // The collider's pose as seen from its body: with the body at x = 5 and the collider at x
        // = 7, neither rotated, the offset is x = 2.
        e->offset = PoseOf(*home->transform).inverse() * pose;
        if (!e->trigger) {
            e->part = static_cast<int>(home->parts.size());
            home->parts.push_back(e);
            home->dirty = true;
            JoinLayer(e);
            return;
        }
        home->triggers.push_back(e);
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e->shape.get());
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    int flags = 0;
    int collisionFlags = object->getCollisionFlags();
    if (e->trigger) {
        flags |= kTriggerObject;
        // Bullet still finds the overlap and keeps a manifold for FindContacts to read, but pushes
        // nothing apart.
        collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (home) {
        // A trigger that follows a body is moved by us each step.
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= kStaticObject;
        collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet skips a pair only when both sides are asleep. Bodies and the triggers on them
        // never sleep, so a static object can rest and still be found by them.
        object->setActivationState(ISLAND_SLEEPING);
    }
    object->setCollisionFlags(collisionFlags);
    object->setUserPointer(e);
    object->setUserIndex(flags);
    // Comes after the user pointer and index are set, since PairFilter reads both to judge a pair.
    world.addCollisionObject(object.get(), GroupOf(e->layer), MaskOf(e->layer));
    e->object = std::move(object);
    JoinLayer(e);
}

void BulletPhysics::RebuildBody(BodyEntry* b) {
    b->dirty = false;
    Rigidbody& rb = *b->rigidbody;
    if (b->body) {
        // Saves the live velocities before the old body goes; they are put back on the new one
        // further down, so a rebuild does not stop a moving body.
        PhysicsBackendAccess::StoreVelocities(rb, FromBt(b->body->getLinearVelocity()),
                                              FromBt(b->body->getAngularVelocity()));
        world.removeRigidBody(b->body.get());
        b->body.reset();
    }
    // Closes the gaps left by Detach. The loop below then renumbers the parts so that each part
    // index equals its child index in the compound.
    b->parts.erase(std::remove(b->parts.begin(), b->parts.end(), nullptr), b->parts.end());
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->parts.size()));
    float thinnest = 1e30f;
    for (std::size_t i = 0; i < b->parts.size(); ++i) {
        ColliderEntry* p = b->parts[i];
        p->part = static_cast<int>(i);
        compound->addChildShape(p->offset, p->shape.get());
        btVector3 lo, hi;
        p->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        // Half the smallest side among all parts; it sets the limits for fast motion below.
        thinnest = std::min(thinnest, size[size.minAxis()] * 0.5f);
    }

    bool kinematic = rb.isKinematic();
    float mass = kinematic ? 0.f : rb.mass();
    btVector3 inertia(0.f, 0.f, 0.f);
    if (!kinematic) {
        // Without parts there is no shape to take the inertia from, so that of a solid cube with
        // side 1 is used: m × (1 + 1) / 12 = m / 6.
        if (b->parts.empty())
            inertia = btVector3(1.f, 1.f, 1.f) * (mass / 6.f);
        else
            compound->calculateLocalInertia(mass, inertia);
    }
    // One collider centred on the body is the body's shape itself: pairs with it then need no
    // compound algorithm, child algorithm and manifold of their own. The inertia stays the
    // compound's, so the body turns as it always did.
    btCollisionShape* shape = compound.get();
    // Stays empty when the body uses its collider's shape directly. SyncPoses and StillTouching
    // read that as "no child indices".
    b->compound.reset();
    if (b->parts.size() == 1 && SamePose(b->parts[0]->offset, btTransform::getIdentity()))
        shape = b->parts[0]->shape.get();
    else
        b->compound = std::move(compound);
    // No motion state is passed, so poses are copied by hand: in through SyncPoses and ApplyMoves,
    // out through WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = PoseOf(*b->transform);
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b->body;
    if (kinematic)
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setUserPointer(b);
    body.setUserIndex(kBodyObject | (kinematic ? 0 : kDynamicObject));
    if (!kinematic && !b->parts.empty()) {
        // Fast bodies are swept so they do not pass through thin walls.
        body.setCcdMotionThreshold(thinnest * 0.5f);
        body.setCcdSweptSphereRadius(thinnest * 0.5f);
    }
    b->layer = b->gameObject->layer();
    b->poseVersion = b->transform->poseVersion();
    // A body without solid colliders is simulated but touches nothing.
    int group = b->parts.empty() ? 0 : GroupOf(b->layer);
    int mask = b->parts.empty() ? 0 : MaskOf(b->layer);
    world.addRigidBody(&body, group, mask);
    if (!kinematic) {
        body.setLinearVelocity(ToBt(PhysicsBackendAccess::StoredVelocity(rb)));
        body.setAngularVelocity(ToBt(PhysicsBackendAccess::StoredAngularVelocity(rb)));
    }
    // Must follow addRigidBody, which hands the world's gravity to the body and would undo the
    // setting of one that has gravity switched off.
    ApplyBodySettings(b);
}

// Writes the settings that a live body can take without a rebuild. It does nothing before the body
// is built, because RebuildBody calls it at its end.
void BulletPhysics::ApplyBodySettings(BodyEntry* b) {
    if (!b->body)
        return;
    const Rigidbody& rb = *b->rigidbody;
    btRigidBody& body = *b->body;
    body.setDamping(DampingFor(rb.drag()), DampingFor(rb.angularDrag()));
    int c = rb.constraints();
    // A factor of 0 makes Bullet ignore forces and impulses along that axis.
    body.setLinearFactor(btVector3(c & kFreezePositionX ? 0.f : 1.f,
                                   c & kFreezePositionY ? 0.f : 1.f,
                                   c & kFreezePositionZ ? 0.f : 1.f));
    body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0.f : 1.f,
                                    c & kFreezeRotationY ? 0.f : 1.f,
                                    c & kFreezeRotationZ ? 0.f : 1.f));
    // Whatever speed the body had along a newly frozen axis is gone.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        // The flag keeps a later change of the world's gravity from reaching this body; the zero
        // removes the gravity it already had.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.f, 0.f, 0.f));
    }
}

void BulletPhysics::SyncPoses() {
    // Bodies moved by code (teleports keep the velocity).
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        // A body due for a rebuild takes its pose from the Transform then, and so does one not
        // built yet.
        if (b->dirty || !b->body)
            continue;
        // The layer decides group and mask, which are fixed when the body is added, so a change
        // needs a rebuild.
        if (b->gameObject->layer() != b->layer) {
            b->dirty = true;
            anyDirty = true;
            continue;
        }
        std::uint64_t v = b->transform->poseVersion();
        if (v == b->poseVersion)
            continue;
        b->poseVersion = v;
        btTransform pose = PoseOf(*b->transform);
        b->body->setWorldTransform(pose);
        // With both poses equal, Bullet sees no distance covered and derives no speed from the
        // jump.
        b->body->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(b->body.get());
    }
    // Colliders moved by code or by a parent; a move may also change their layer, home or scale.
    for (std::size_t i = 0; i < watches.size(); ++i) {
        // Most steps end here for a collider at rest: the small watch record is enough to see that
        // nothing changed, and the entry is not touched.
        Watch& w = watches[i];
        std::uint64_t v = w.transform->poseVersion();
        int layer = w.gameObject->layer();
        if (v == w.poseVersion && layer == w.layer)
            continue;
        ColliderEntry* e = colliders[i].get();
        if (e->dirty)
            continue;
        w.poseVersion = v;
        // These changes alter the shape, the filter or the owner, which moving the object cannot
        // express, so the collider is rebuilt by Flush.
        if (layer != e->layer || HomeOf(e) != e->body ||
            glm::abs(e->transform->lossyScale()) != e->scale) {
            e->dirty = true;
            anyDirty = true;
            continue;
        }
        ColliderGeometry g = e->collider->geometry();
        btTransform pose = ToBt(g.center, g.rotation);
        if (BodyEntry* b = e->body) {
            // When a whole body moves, its child colliders get a new pose version too, but their
            // offset comes out the same and the compound is left alone.
            btTransform offset = PoseOf(*b->transform).inverse() * pose;
            if (e->part >= 0 && !SamePose(offset, e->offset))
                b->partsMoved = true;
            e->offset = offset;
        } else {
            e->object->setWorldTransform(pose);
            e->object->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(e->object.get());
        }
    }
    // Parts that moved within their body.
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        if (!b->partsMoved)
            continue;
        b->partsMoved = false;
        if (b->dirty || !b->body)
            continue;
        if (!b->compound) {
            b->dirty = true;  // its one collider moved off centre: it needs a compound now
            anyDirty = true;
            continue;
        }
        // The false puts off recomputing the compound's box for each child; it is done once after
        // the loop.
        for (std::size_t i = 0; i < b->parts.size(); ++i)
            if (b->parts[i])
                b->compound->updateChildTransform(static_cast<int>(i), b->parts[i]->offset, false);
        b->compound->recalculateLocalAabb();
        world.updateSingleAabb(b->body.get());
    }
}

// ---- BulletPhysics: the step
// -------------------------------------------------------------------------

void BulletPhysics::ApplyMoves(float dt) {
    moveContacts.clear();
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        // Cleared for every body, so that WriteBack moves only the kinematic transforms this step
        // has moved.
        b->movedThisStep = false;
        if (!b->body)
            continue;
        btRigidBody& body = *b->body;
        bool kinematic = b->rigidbody->isKinematic();
        // Taken before the simulation, because contacts report the speed at which things met, not
        // what the solver left of it. A kinematic body counts as still unless it moves below.
        b->stepVelocity = kinematic ? Vector3(0.f) : FromBt(body.getLinearVelocity());
        if (!b->moveRequested && !b->rotateRequested)
            continue;
        btTransform current = body.getWorldTransform();
        btTransform target = current;
        if (b->rotateRequested)
            target.setRotation(ToBt(b->rotateTarget));
        if (b->moveRequested)
            target.setOrigin(ToBt(b->moveTarget));
        const bool slide = b->slideRequested && b->moveRequested;
        // Each request is used once. A slide counts only together with a move.
        b->moveRequested = b->rotateRequested = b->slideRequested = false;
        if (kinematic && slide) {
            // Swept like a dynamic body's move; Bullet still derives the pushing velocity.
            btTransform start(target.getBasis(), current.getOrigin());
            target.setOrigin(Sweep(b, start, target.getOrigin()));
            body.setWorldTransform(target);
        } else if (kinematic) {
            // Bullet derives the velocity that pushes dynamic bodies from this move.
            body.setWorldTransform(target);
        } else {
            // The turn is applied at once and the sweep then runs with the new rotation from the
            // old position. The body's own velocity is not changed by the move.
            btTransform start(target.getBasis(), current.getOrigin());
            target.setOrigin(Sweep(b, start, target.getOrigin()));
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
        }
        // A moved body meets others at the speed of its move.
        if (dt > 0.f)
            b->stepVelocity = FromBt((target.getOrigin() - current.getOrigin()) / dt);
        b->movedThisStep = true;
        world.updateSingleAabb(&body);
    }
}

// Returns how far the body gets on its way to the target. Each leg sweeps all solid parts, moves
// up to the nearest hit and turns the remainder along the surface. What is left after the third
// leg is dropped; a body without solid parts moves the whole way.
btVector3 BulletPhysics::Sweep(BodyEntry* b, const btTransform& from, const btVector3& to) {
    btVector3 position = from.getOrigin();
    btVector3 delta = to - position;
    // Up to three legs: straight, then sliding along what stopped it.
    for (int leg = 0; leg < 3; ++leg) {
        float length = delta.length();
        if (length < 1e-6f)
            break;
        btVector3 direction = delta / length;
        float nearest = 1.f;
        btVector3 normal(0.f, 0.f, 0.f);
        MoveContact stop;
        for (ColliderEntry* p : b->parts) {
            if (!p)
                continue;
            // Holds because MakeShape builds only boxes, spheres and capsules.
            auto* convex = static_cast<btConvexShape*>(p->shape.get());
            btTransform start = btTransform(from.getBasis(), position) * p->offset;
            btTransform end = btTransform(from.getBasis(), position + delta) * p->offset;
            MoveSweep sweep(b, direction, start.getOrigin(), end.getOrigin());
            sweep.m_collisionFilterGroup = GroupOf(b->layer);
            sweep.m_collisionFilterMask = MaskOf(b->layer);
            SweepConvex(broadphase, convex, start, end, sweep);
            // The whole body must stop at the earliest hit of any part, so the parts compete for
            // the smallest fraction.
            if (sweep.hasHit() && sweep.m_closestHitFraction < nearest) {
                nearest = sweep.m_closestHitFraction;
                normal = sweep.m_hitNormalWorld;
                stop.mover = p;
                stop.other = Resolve(sweep.m_hitCollisionObject, sweep.hitIndex);
                stop.point = FromBt(sweep.m_hitPointWorld);
                stop.normal = FromBt(normal);
            }
        }
        if (nearest >= 1.f) {
            position += delta;
            break;
        }
        // These contacts are kept for FindContacts, since the simulation may hold no manifold for
        // them.
        if (stop.other)
            moveContacts.push_back(stop);
        // Stops the skin's width short of the hit, or stays put when already closer than that. For
        // a move of 1 hit at 0.6 the advance is 0.599.
        float advance = std::max(0.f, nearest - kMoveSkin / length);
        position += delta * advance;
        btVector3 rest = delta * (1.f - advance);
        // Removes the part of the remainder that points into the surface. Straight against a wall,
        // a rest of 0.401 becomes 0 and the next leg ends; at a slant, the component along the
        // wall remains.
        float into = rest.dot(normal);
        if (into < 0.f)
            rest -= normal * into;
        delta = rest;
    }
    return position;
}

// Solid parts move with the body's shape, but triggers on a body are objects of their own and must
// be placed by hand. It runs after ApplyMoves and before the simulation, so both are tested at the
// same pose.
void BulletPhysics::FollowBodies() {
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        if (!b->body)
            continue;
        const btTransform& pose = b->body->getWorldTransform();
        for (ColliderEntry* t : b->triggers) {
            if (!t->object)
                continue;
            btTransform p = pose * t->offset;
            t->object->setWorldTransform(p);
            t->object->setInterpolationWorldTransform(p);
            world.updateSingleAabb(t->object.get());
        }
    }
}

void BulletPhysics::WriteBack() {
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        if (!b->body)
            continue;
        // The Transform of a kinematic body belongs to the code that moves it; it is written only
        // when ApplyMoves carried out a request, whose sweep may have stopped short.
        if (b->rigidbody->isKinematic() && !b->movedThisStep)
            continue;
        const btTransform& pose = b->body->getWorldTransform();
        Vector3 p = FromBt(pose.getOrigin());
        Quaternion q = glm::normalize(FromBt(pose.getRotation()));
        Transform& t = *b->transform;
        // A body at rest writes nothing, so its children need not be looked at again.
        if (p != t.position() || q != t.rotation()) {
            t.SetPositionAndRotation(p, q);
            // Colliders on the body's own object moved with it and stay where they were on it:
            // the next sync need not look at them again.
            for (ColliderEntry* e : b->parts)
                if (e && e->transform == &t)
                    watches[e->index].poseVersion = t.poseVersion();
            for (ColliderEntry* e : b->triggers)
                if (e->transform == &t)
                    watches[e->index].poseVersion = t.poseVersion();
        }
        // Marks this write as our own; otherwise the next SyncPoses would take it for a teleport.
        b->poseVersion = t.poseVersion();
        if (!b->rigidbody->isKinematic()) {
            PhysicsBackendAccess::StoreVelocity(*b->rigidbody,
                                                FromBt(b->body->getLinearVelocity()));
            // The simulation moves the body after it last updated the boxes, so the box is brought
            // to the final pose here.
            world.updateSingleAabb(b->body.get());
        }
    }
}

void BulletPhysics::FindContacts() {
    // Every touching point of this step, as colliders ordered by creation.
    scratch.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderEntry* e0 = Resolve(m->getBody0(), pt.m_index0);
            ColliderEntry* e1 = Resolve(m->getBody1(), pt.m_index1);
            if (!e0 || !e1 || e0 == e1)
                continue;
            // The collider with the lower order is always A, so a pair has the same key in every
            // step whichever way Bullet lists it.
            bool swap = e1->order < e0->order;
            Contact c;
            ColliderEntry* a = swap ? e1 : e0;
            ColliderEntry* b = swap ? e0 : e1;
            c.orderA = a->order;
            c.orderB = b->order;
            c.serialA = a->serial;
            c.serialB = b->serial;
            c.trigger = a->trigger || b->trigger;
            // Negative when the two overlap, so the smallest value is the deepest point.
            c.depth = pt.getDistance();
            c.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 towards body 0.
            c.normalOnB = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            c.velocityA = a->body ? a->body->stepVelocity : Vector3(0.f);
            c.velocityB = b->body ? b->body->stepVelocity : Vector3(0.f);
            scratch.push_back(c);
        }
    }
    for (const MoveContact& m : moveContacts) {
        bool swap = m.other->order < m.mover->order;
        ColliderEntry* a = swap ? m.other : m.mover;
        ColliderEntry* b = swap ? m.mover : m.other;
        Contact c;
        c.orderA = a->order;
        c.orderB = b->order;
        c.serialA = a->serial;
        c.serialB = b->serial;
        c.trigger = false;
        // A sweep stops just outside the surface, so the contact is entered as touching, which is
        // within the limit for a solid contact to begin.
        c.depth = 0.f;
        c.point = m.point;
        c.normalOnB = swap ? -m.normal : m.normal;
        c.velocityA = a->body ? a->body->stepVelocity : Vector3(0.f);
        c.velocityB = b->body ? b->body->stepVelocity : Vector3(0.f);
        scratch.push_back(c);
    }
    // One record per pair: its deepest point.
    std::sort(scratch.begin(), scratch.end(), [](const Contact& x, const Contact& y) {
        if (x.orderA != y.orderA)
            return x.orderA < y.orderA;
        if (x.orderB != y.orderB)
            return x.orderB < y.orderB;
        return x.depth < y.depth;
    });
    // The sort put the smallest distance first within each pair, and unique keeps the first: of
    // -0.01 and 0.002 the record at -0.01 stays.
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const Contact& x, const Contact& y) {
                                  return x.orderA == y.orderA && x.orderB == y.orderB;
                              }),
                  scratch.end());

    // Diff against the pairs that touched after the last step.
    events.clear();
    next.clear();
    auto key = [](const Contact& c) { return std::make_pair(c.orderA, c.orderB); };
    auto event = [this](EventKind kind, const Contact& c) {
        events.push_back({kind, c.orderA, c.orderB, c.serialA, c.serialB, c.point, c.normalOnB,
                          c.velocityA, c.velocityB});
    };
    // Bullet also keeps points for shapes that are merely near. A trigger begins only on real
    // overlap or touch, a solid pair within its small limit; anything else is neither reported nor
    // remembered.
    auto begins = [&](const Contact& c) {
        if (c.trigger ? c.depth > 0.f : c.depth > kSolidContactBegins)
            return;
        event(c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c);
        next.push_back(c);
    };
    // A trigger pair gets an exit event. A solid pair has none: it is either carried on or
    // silently forgotten, after which it can begin again.
    auto ends = [&](const Contact& c) {
        // A pair whose collider left the world ends without a word.
        if (!Live(c.serialA) || !Live(c.serialB))
            return;
        if (c.trigger)
            event(EventKind::TriggerExit, c);
        else if (StillTouching(c))
            next.push_back(c);  // resting a hair apart, where Bullet keeps no points
    };
    std::size_t i = 0, j = 0;
    // Walks both lists in key order like a merge. A pair found only in touching has ended, one
    // found only in scratch has begun, and one in both goes on. This needs both sorted; next is
    // filled in key order, so touching is sorted for the following step.
    while (i < touching.size() || j < scratch.size()) {
        if (j == scratch.size() || (i < touching.size() && key(touching[i]) < key(scratch[j]))) {
            ends(touching[i++]);
        } else if (i == touching.size() || key(scratch[j]) < key(touching[i])) {
            begins(scratch[j++]);
        } else {
            const Contact& before = touching[i++];
            const Contact& now = scratch[j++];
            bool same = before.serialA == now.serialA && before.serialB == now.serialB &&
                        before.trigger == now.trigger;
            // The ids match, but a collider was registered anew or changed between solid and
            // trigger. A trigger turned solid thus gets its exit and then a collision enter.
            if (!same) {
                ends(before);
                begins(now);
            } else if (now.trigger) {
                if (now.depth <= 0.f) {
                    event(EventKind::TriggerStay, now);
                    next.push_back(now);
                } else {
                    ends(before);
                }
            } else {
                next.push_back(now);  // a solid contact lasts while its manifold has points
            }
        }
    }
    // The pairs kept in this step become the base for the next one, and the old list's memory is
    // reused.
    touching.swap(next);

    // Exits first (leaving one bush for the next must not end hidden), then enters, then stays.
    auto rank = [](EventKind k) {
        return k == EventKind::TriggerExit ? 0 : k == EventKind::TriggerStay ? 2 : 1;
    };
    // A stable sort keeps the pair order within each kind, so hooks run in the same order for the
    // same contacts.
    std::stable_sort(
        events.begin(), events.end(),
        [&](const ContactEvent& x, const ContactEvent& y) { return rank(x.kind) < rank(y.kind); });
}

// A trigger or static collider has its own object; a solid part shares its body's. Null until
// Flush has built it.
btCollisionObject* BulletPhysics::ObjectOf(const ColliderEntry* e) const {
    if (e->object)
        return e->object.get();
    return e->body && e->part >= 0 ? e->body->body.get() : nullptr;
}

bool BulletPhysics::StillTouching(const Contact& c) {
    ColliderEntry* a = Live(c.serialA);
    ColliderEntry* b = Live(c.serialB);
    btCollisionObject* oa = a ? ObjectOf(a) : nullptr;
    btCollisionObject* ob = b ? ObjectOf(b) : nullptr;
    // Two parts that now share one body cannot touch each other.
    if (!oa || !ob || oa == ob)
        return false;
    // Parts are told apart by their child index; a body of one plain shape reports none.
    auto part = [](const ColliderEntry* e) {
        return e->object || !e->body->compound ? -1 : e->part;
    };
    PairDistance distance(oa, part(a), ob, part(b));
    // Makes Bullet report points up to this gap, not only those where the shapes meet.
    distance.m_closestDistanceThreshold = kSolidContactLasts;
    world.contactPairTest(oa, ob, distance);
    return distance.nearest <= kSolidContactLasts;
}

namespace {

// Calls the hooks of one side of a pair. The receivers are gathered before the first call because
// a hook may add or remove components. Both colliders and each receiver are tested again before
// every call, since an earlier hook may have destroyed them.
void Send(const ContactEvent& ev, const Ref<Collider>& self, const Ref<Collider>& other,
          bool selfIsA) {
    if (!self || !other)
        return;
    std::vector<Ref<Behaviour>> receivers;
    auto gather = [&receivers](GameObject* go) {
        for (const auto& c : go->components()) {
            if (c->isDestroyed())
                continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if (dynamic_cast<ContactListener*>(b))
                    receivers.emplace_back(b);
        }
    };
    GameObject* go = self->gameObject();
    gather(go);
    // Listeners beside the Rigidbody also hear about colliders on child objects. The comparison
    // avoids calling the same object's listeners twice.
    if (Rigidbody* rb = self->attachedRigidbody())
        if (rb->gameObject() != go)
            gather(rb->gameObject());

    Collision collision;
    if (ev.kind == EventKind::CollisionEnter) {
        collision.collider = other.get();
        collision.gameObject = other->gameObject();
        collision.rigidbody = other->attachedRigidbody();
        collision.point = ev.point;
        // Seen from self, the normal points from the other collider towards self; the stored one
        // points from B to A.
        collision.normal = selfIsA ? ev.normalOnB : -ev.normalOnB;
        // The other's velocity minus self's: if self moves at 3 towards something still, the value
        // is -3 along that direction.
        collision.relativeVelocity =
            selfIsA ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
    }
    for (const Ref<Behaviour>& r : receivers) {
        if (!self || !other)
            return;
        if (!r || r->isDestroyed())
            continue;
        ContactListener* l = dynamic_cast<ContactListener*>(r.get());
        switch (ev.kind) {
            case EventKind::TriggerExit:
                l->OnTriggerExit(*other);
                break;
            case EventKind::TriggerEnter:
                l->OnTriggerEnter(*other);
                break;
            case EventKind::TriggerStay:
                l->OnTriggerStay(*other);
                break;
            case EventKind::CollisionEnter:
                l->OnCollisionEnter(collision);
                break;
        }
    }
}

}  // namespace

void BulletPhysics::Deliver() {
    if (events.empty())
        return;
    // Hooks may switch colliders, destroy objects or query; work from a copy of this step's list.
    std::vector<ContactEvent> todo;
    // After the swap events is empty, so anything a hook adds to it does not disturb this loop.
    todo.swap(events);
    for (const ContactEvent& ev : todo) {
        // Both colliders must still be in the world, as the same registration, when it starts.
        ColliderEntry* a = Live(ev.serialA);
        ColliderEntry* b = Live(ev.serialB);
        if (!a || !b)
            continue;
        Ref<Collider> ca(a->collider), cb(b->collider);
        Send(ev, ca, cb, true);
        // A hears first, then B. If a hook of A destroyed either collider, Send returns without
        // calling B's.
        Send(ev, cb, ca, false);
    }
    todo.clear();
    if (events.empty())
        events.swap(todo);  // keep the capacity
}

std::unique_ptr<PhysicsBackend> MakeBulletPhysics() {
    return std::make_unique<BulletPhysics>();
}

// ---- BulletPhysics: the backend's face ---------------------------------------------------------

PhysicsColliderSlot* BulletPhysics::AddCollider(Collider& c) {
    return AddColliderEntry(c);
}

void BulletPhysics::RemoveCollider(PhysicsColliderSlot* slot) {
    RemoveColliderEntry(static_cast<ColliderEntry*>(slot));
}

void BulletPhysics::ColliderChanged(PhysicsColliderSlot* slot) {
    // Only marks the entry, so several changes before the next Flush cost one rebuild.
    slot->dirty = true;
    anyDirty = true;
}

PhysicsBodySlot* BulletPhysics::AddBody(Rigidbody& rb) {
    return AddBodyEntry(rb);
}

void BulletPhysics::RemoveBody(PhysicsBodySlot* slot) {
    RemoveBodyEntry(static_cast<BodyEntry*>(slot));
}

// A rebuild is put off until Flush; other settings go straight to the live body.
void BulletPhysics::BodyChanged(PhysicsBodySlot* slot, bool rebuild) {
    if (rebuild) {
        slot->dirty = true;
        anyDirty = true;
    } else {
        ApplyBodySettings(static_cast<BodyEntry*>(slot));
    }
}

// The order is not that of creation, because removal moves the last entry into the gap.
std::vector<Collider*> BulletPhysics::Colliders() const {
    std::vector<Collider*> out;
    out.reserve(colliders.size());
    for (const auto& e : colliders) out.push_back(e->collider);
    return out;
}

std::vector<Rigidbody*> BulletPhysics::Bodies() const {
    std::vector<Rigidbody*> out;
    out.reserve(bodies.size());
    for (const auto& b : bodies) out.push_back(b->rigidbody);
    return out;
}

Vector3 BulletPhysics::Velocity(const PhysicsBodySlot* slot, const Vector3& fallback) const {
    const auto* b = static_cast<const BodyEntry*>(slot);
    // Before the first Flush there is no Bullet body to ask, so the caller's value is returned.
    return b->body ? FromBt(b->body->getLinearVelocity()) : fallback;
}

Vector3 BulletPhysics::AngularVelocity(const PhysicsBodySlot* slot, const Vector3& fallback) const {
    const auto* b = static_cast<const BodyEntry*>(slot);
    return b->body ? FromBt(b->body->getAngularVelocity()) : fallback;
}

void BulletPhysics::SetVelocity(PhysicsBodySlot* slot, const Vector3& value) {
    auto* b = static_cast<BodyEntry*>(slot);
    // Without a body nothing is set here; RebuildBody starts from the velocity stored in the
    // Rigidbody.
    if (!b->body)
        return;
    b->body->setLinearVelocity(ToBt(value));
    b->body->activate(true);
}

void BulletPhysics::SetAngularVelocity(PhysicsBodySlot* slot, const Vector3& value) {
    auto* b = static_cast<BodyEntry*>(slot);
    if (!b->body)
        return;
    b->body->setAngularVelocity(ToBt(value));
    b->body->activate(true);
}

// The order matters: SyncPoses marks what must be rebuilt, Flush builds it, and only then are
// there bodies to move. Zero substeps make Bullet advance by exactly the given time in a single
// step. With a delta of 0 the simulation is skipped, but moves, contacts and hooks still run.
void BulletPhysics::Step(float fixedDelta) {
    // Transforms moved by code or by a parent since the last step.
    SyncPoses();
    // Colliders and bodies added or changed since the last step.
    Flush();
    // Moves asked for since the last step; triggers on bodies follow them.
    ApplyMoves(fixedDelta);
    FollowBodies();
    // One step of the simulation.
    if (fixedDelta > 0.f)
        world.stepSimulation(fixedDelta, 0, fixedDelta);
    // Dynamic bodies and kinematic moves back to their transforms.
    WriteBack();
    // Pairs that began, lasted or ended in this step.
    FindContacts();
    // The hooks, once the world is settled.
    Deliver();
}

// Brings Bullet in line with the scene without advancing time: no requested moves are carried out
// and no hooks are called.
void BulletPhysics::SyncTransforms() {
    SyncPoses();
    Flush();
    FollowBodies();
}

Vector3 BulletPhysics::Gravity() const {
    return FromBt(world.getGravity());
}

void BulletPhysics::SetGravity(const Vector3& value) {
    world.setGravity(ToBt(value));
    // Applies the new gravity to each built body, and zero to those that do not use it.
    for (auto& b : bodies) ApplyBodySettings(b.get());
}

// Both layers must lie in 0 to 31, one bit each. The rule is written on both sides: layers 3 and 5
// change bit 5 of mask 3 and bit 3 of mask 5.
void BulletPhysics::SetLayerCollision(int a, int b, bool collide) {
    std::uint32_t* m = layerMasks;
    std::uint32_t before = m[a];
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    // Both masks change together, so comparing one is enough. An unchanged rule avoids a rebuild
    // of every object.
    if (m[a] != before) {
        filtersDirty = true;
        anyDirty = true;
    }
}

bool BulletPhysics::GetLayerCollision(int a, int b) const {
    return (layerMasks[a] >> b) & 1u;
}

}  // namespace bb
