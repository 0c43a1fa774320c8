#include "platform/navigation/navigation_surface.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/navigation/navigation_system.h"

namespace bb {

NavBuildSettings NavigationSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

NavBuildInput NavigationSurface::CollectGeometry() const {
    NavBuildInput input;
    SceneManager& scenes = Runtime::Current().scenes();
    Vector3 corners[8];
    for (NavGround* g : scenes.FindObjectsOfType<NavGround>()) {
        if (!g->enabled() || !walkableMask.Contains(g->gameObject()->layer()))
            continue;
        BoxCorners(g->transform()->localToWorldMatrix(), g->center, g->size, corners);
        input.AddBox(corners);
    }
    for (NavObstacle* o : scenes.FindObjectsOfType<NavObstacle>()) {
        if (!o->enabled())
            continue;
        BoxCorners(o->transform()->localToWorldMatrix(), o->center, o->size, corners);
        input.AddObstacleBox(corners);
    }
    return input;
}

bool NavigationSurface::BuildNavMesh() {
    auto* system = Runtime::Current().GetSystem<NavigationSystem>();
    if (!system) {
        Log::Error("NavigationSurface on '" + gameObject()->name() +
                   "': no navigation system runs, so there is nothing to build for");
        return false;
    }
    return system->BuildNavMesh(CollectGeometry(), settings(), this);
}

void NavigationSurface::OnDestroy() {
    if (!Runtime::HasCurrent())
        return;
    if (auto* system = Runtime::Current().GetSystem<NavigationSystem>())
        system->ReleaseNavMesh(this);
}

}  // namespace bb
