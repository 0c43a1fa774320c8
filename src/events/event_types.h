// RegisterEventTypes: registers the channels, listeners and publisher with the type registry.
#pragma once

namespace bb {
class TypeRegistry;
}

void RegisterEventTypes(bb::TypeRegistry& registry);
