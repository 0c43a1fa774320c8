/*
 * Turns collider settings and the scene transform into world-space volumes, and keeps each
 * collider's place in the physics world in step with its state. Changes to the enabled or active
 * state go through Refresh, which joins or leaves the world, while changes to the shape go through
 * ShapeChanged, which reports them to a world the collider is already in. geometry() works out the
 * pose and lets the subclass fill in its scaled dimensions; bounds() builds on that result.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bb {

// Points on the faces count as inside, unlike in GeometryContains.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(center - o.center);
    // Boxes that just touch intersect: centres 2 apart on x with half sizes of 1 each give 2 <= 2.
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// ---- Collider -----------------------------------------------------------------------------

Collider::~Collider() {
    // Normally the collider has left on deactivation; this covers objects torn down without hooks.
    if (world_ || waiting_)
        PhysicsWorld::Leave(*this);
}

void Collider::SetEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    Refresh();
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value)
        return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    if (center_ == value)
        return;
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_)
        PhysicsWorld::Changed(*this);
}

void Collider::OnActiveChanged(bool nowActive) {
    active_ = nowActive;
    Refresh();
}

void Collider::Refresh() {
    bool want = active_ && enabled_ && !isDestroyed();
    // Waiting for a world counts as being in, so a second Refresh does not join again, and
    // switching the collider off also ends the wait.
    bool in = world_ || waiting_;
    if (want && !in)
        PhysicsWorld::Join(*this);
    else if (!want && in)
        PhysicsWorld::Leave(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object, so a body there wins over one on a parent.
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            return rb;
    }
    return nullptr;
}

ColliderGeometry Collider::geometry() const {
    ColliderGeometry g;
    g.shape = shape_;
    const Transform* t = transform();
    g.center = t->TransformPoint(center_);
    g.rotation = t->rotation();
    // The scale is passed without its sign, so a mirrored object still gets positive dimensions.
    FillDimensions(g, glm::abs(t->lossyScale()));
    return g;
}

Bounds Collider::bounds() const {
    ColliderGeometry g = geometry();
    Bounds b;
    b.center = g.center;
    switch (g.shape) {
        case ColliderShape::Box: {
            glm::mat3 r = glm::mat3_cast(g.rotation);
            // r[j] is the box's local axis j in world space, so each world half size sums the
            // reach of all three axes. Half extents (2, 1, 1) turned 45 degrees about z give about
            // (2.12, 2.12, 1).
            for (int i = 0; i < 3; ++i)
                b.extents[i] = std::abs(r[0][i]) * g.halfExtents.x +
                               std::abs(r[1][i]) * g.halfExtents.y +
                               std::abs(r[2][i]) * g.halfExtents.z;
            break;
        }
        case ColliderShape::Sphere:
            b.extents = Vector3(g.radius);
            break;
        case ColliderShape::Capsule: {
            Vector3 axis(0.f);
            axis[g.axis] = 1.f;
            Vector3 half = glm::abs(g.rotation * axis) * g.halfSegment;
            b.extents = half + Vector3(g.radius);
            break;
        }
    }
    return b;
}

// ---- Shapes -------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& value) {
    if (size_ == value)
        return;
    size_ = value;
    ShapeChanged();
}

void BoxCollider::FillDimensions(ColliderGeometry& g, const Vector3& scale) const {
    g.halfExtents = glm::abs(size_) * 0.5f * scale;
}

void SphereCollider::SetRadius(float value) {
    if (radius_ == value)
        return;
    radius_ = value;
    ShapeChanged();
}

void SphereCollider::FillDimensions(ColliderGeometry& g, const Vector3& scale) const {
    // The largest scale is used so that the volume stays a sphere: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    g.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
}

void CapsuleCollider::SetRadius(float value) {
    if (radius_ == value)
        return;
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height_ == value)
        return;
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Clamping comes before the comparison, so asking for 5 when the axis is already 2 changes
    // nothing. The stored value indexes vectors and must stay within 0 to 2.
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis)
        return;
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::FillDimensions(ColliderGeometry& g, const Vector3& scale) const {
    g.axis = direction_;
    // The radius follows the larger of the two scales across the axis, which keeps the
    // cross-section round.
    float across = 0.f;
    for (int i = 0; i < 3; ++i)
        if (i != direction_)
            across = std::max(across, scale[i]);
    g.radius = std::abs(radius_) * across;
    float height = std::abs(height_) * scale[direction_];
    // The height includes both end caps: radius 0.5 and height 2 along y at scale (2, 3, 1) give
    // radius 1, height 6 and a half segment of 2. A height below twice the radius leaves 0, which
    // makes a sphere.
    g.halfSegment = std::max(0.f, height * 0.5f - g.radius);
}

// ---- Geometry helpers ---------------------------------------------------------------------

namespace physics_detail {

bool GeometryContains(const ColliderGeometry& g, const Vector3& point) {
    // The inverse rotation takes the point into the volume's own frame. The tests below are
    // strict, so a point on the surface is outside and a volume of zero size contains nothing.
    Vector3 local = glm::inverse(g.rotation) * (point - g.center);
    switch (g.shape) {
        case ColliderShape::Box:
            return std::abs(local.x) < g.halfExtents.x && std::abs(local.y) < g.halfExtents.y &&
                   std::abs(local.z) < g.halfExtents.z;
        case ColliderShape::Sphere:
            return glm::dot(local, local) < g.radius * g.radius;
        case ColliderShape::Capsule: {
            // Removes the nearest point of the inner segment, leaving the offset from it. With a
            // half segment of 1, 1.3 along the axis leaves 0.3 and 0.8 leaves 0.
            local[g.axis] -= std::clamp(local[g.axis], -g.halfSegment, g.halfSegment);
            return glm::dot(local, local) < g.radius * g.radius;
        }
    }
    return false;
}

}  // namespace physics_detail

}  // namespace bb
