// RegisterPhysicsTypes: registers the colliders, the rigid body and the 2D colliders.
#pragma once

namespace bb {

class TypeRegistry;

// Needs RegisterCoreTypes for the bases.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace bb
