// RegisterAnimationTypes: registers the animator, its controller asset and records, particle
// effects.
#pragma once

namespace bb {

class TypeRegistry;

// Needs RegisterCoreTypes for the bases.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace bb
