/*
 * Describes the 3D colliders, the rigid body and the 2D colliders to a type registry in one
 * function. Each class is entered with its C++ base and a name, then its properties as getter and
 * setter pairs, so a value set by name takes the same path as one set in code. `Collider` and
 * `Collider2D` come before the classes derived from them, and the 2D family hangs off `Component`
 * directly, not off `Collider`.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_registry.h"

namespace bb {

void RegisterPhysicsTypes(TypeRegistry& r) {
    // Derived colliders list just their own fields; `enabled`, `isTrigger` and `center` belong to
    // this base entry.
    r.Class<Collider, Component>("Collider")
        .Abstract()
        .Property("enabled", &Collider::enabled, &Collider::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("center", &Collider::center, &Collider::SetCenter)
        .Operation<bool>("SetEnabled", &Collider::SetEnabled);
    r.Class<BoxCollider, Collider>("BoxCollider")
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    r.Class<SphereCollider, Collider>("SphereCollider")
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    r.Class<CapsuleCollider, Collider>("CapsuleCollider")
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);

    // Going through the setters keeps their limits: a mass of 0 set by name is stored as 1e-6 by
    // `SetMass`, and a negative drag as 0.
    r.Class<Rigidbody, Component>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Operation<const Vector3&>("MovePosition", &Rigidbody::MovePosition);

    r.Class<Collider2D, Component>("Collider2D")
        .Abstract()
        .Property("enabled", &Collider2D::enabled, &Collider2D::SetEnabled)
        .Property("offset", &Collider2D::offset, &Collider2D::SetOffset);
    r.Class<BoxCollider2D, Collider2D>("BoxCollider2D")
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
    r.Class<CircleCollider2D, Collider2D>("CircleCollider2D")
        .Property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}

}  // namespace bb
