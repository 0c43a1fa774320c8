// Colliders: the box, sphere and capsule volumes of game objects, solid or trigger.
//
// A collider takes part in the physics world of the current runtime while it is enabled and its
// game object is active; with no world attached it is inert. It moves with the nearest rigid body
// on its own object or a parent (attachedRigidbody), and is a static volume otherwise. Changing
// any property takes effect at the next physics step or query.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class PhysicsWorld;
class Rigidbody;
struct PhysicsColliderSlot;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};  // half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
};

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's volume in world space, scale applied.
struct ColliderGeometry {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 halfExtents{0.f};  // box
    float radius = 0.f;        // sphere, capsule
    float halfSegment = 0.f;   // capsule: half the distance between the centres of its end caps
    int axis = 1;              // capsule: its local axis, 0 = x, 1 = y, 2 = z
};

class Collider : public Component {
public:
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Centre of the volume in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& value);

    ColliderShape shape() const { return shape_; }
    // The rigid body this collider moves with: the nearest one on its object or a parent.
    Rigidbody* attachedRigidbody() const;
    // The volume now, from the transform (whether or not the collider is enabled).
    ColliderGeometry geometry() const;
    Bounds bounds() const;
    // Whether the collider is in a physics world right now.
    bool inWorld() const { return world_ != nullptr; }

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    // Subclasses call this when one of their dimensions changes.
    void ShapeChanged();
    // Fills the scaled dimensions of the volume (absolute scale given).
    virtual void FillDimensions(ColliderGeometry& g, const Vector3& scale) const = 0;

private:
    friend class PhysicsWorld;
    void OnActiveChanged(bool nowActive) final;
    void Refresh();  // joins or leaves the world to match the enabled and active state

    ColliderShape shape_;
    Vector3 center_{0.f};
    bool enabled_ = true;
    bool isTrigger_ = false;
    bool active_ = false;
    bool waiting_ = false;  // wants a world but none is attached yet
    PhysicsWorld* world_ = nullptr;
    PhysicsColliderSlot* entry_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& value);

private:
    void FillDimensions(ColliderGeometry& g, const Vector3& scale) const override;
    Vector3 size_{1.f};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float value);

private:
    void FillDimensions(ColliderGeometry& g, const Vector3& scale) const override;
    float radius_ = 0.5f;
};

// A cylinder with hemispherical ends along one local axis; height includes the ends.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    // 0 = x, 1 = y (the default), 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    void FillDimensions(ColliderGeometry& g, const Vector3& scale) const override;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace bb
