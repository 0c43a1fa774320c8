// The Recast/Detour navigation backend: a surface baked by Recast, walked by a Detour crowd.
#pragma once

#include <memory>

#include "platform/navigation/navigation_backend.h"

namespace bb {

// Room for `maxAgents` agents on the surface at once.
std::unique_ptr<NavigationBackend> MakeDetourNavigation(int maxAgents);

}  // namespace bb
