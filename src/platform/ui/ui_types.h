// RegisterUiTypes: registers the interface components, the sprite asset and their enumerations.
#pragma once

namespace bb {

class TypeRegistry;

// Needs RegisterCoreTypes for the bases.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace bb
