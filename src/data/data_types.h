// RegisterDataTypes: registers every data-asset class and record of the game's shared data.
#pragma once

namespace bb {
class TypeRegistry;
}

void RegisterDataTypes(bb::TypeRegistry& registry);
