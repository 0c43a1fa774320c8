// RegisterNavigationTypes: registers the navigation surface, its ground and obstacle sources, the
// agent and the avoidance levels with the type registry.
#pragma once

namespace bb {

class TypeRegistry;

// Needs RegisterCoreTypes for the bases.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace bb
