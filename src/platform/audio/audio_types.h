// RegisterAudioTypes: registers clips, mixers and their groups, sources and the listener.
#pragma once

namespace bb {

class TypeRegistry;

// Needs RegisterCoreTypes for the bases.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace bb
