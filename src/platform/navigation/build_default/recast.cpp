// The navigation of this build: Recast and Detour.
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/recast/detour_navigation.h"

namespace bb {

NavigationSystem::NavigationSystem(int maxAgents)
    : NavigationSystem(MakeDetourNavigation(maxAgents)) {}

}  // namespace bb
