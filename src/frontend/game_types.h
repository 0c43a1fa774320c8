// Registers every engine and game type with the type registry, once, at start-up.
#pragma once

namespace bb {
class TypeRegistry;
}

// Engine types (core, content, physics, navigation, input, interface, animation, audio) and the
// game's own behaviours, data assets and records. Running it twice changes nothing.
void RegisterAllTypes(bb::TypeRegistry& registry);
