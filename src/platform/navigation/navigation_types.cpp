/*
 * Describes the navigation components to the type registry by name, with their fields and the
 * operations that can be called on them. One function does it all in a single pass, starting with
 * the avoidance levels and ending with the agent that uses them. The strings repeat the C++ member
 * names, so renaming a member means deciding about its string too.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/reflect/type_registry.h"

namespace bb {

void RegisterNavigationTypes(TypeRegistry& r) {
    r.Enum<NavAvoidance>("NavAvoidance")
        .Entry("None", NavAvoidance::None)
        .Entry("Low", NavAvoidance::Low)
        .Entry("Medium", NavAvoidance::Medium)
        .Entry("Good", NavAvoidance::Good)
        .Entry("High", NavAvoidance::High);
    r.Class<NavGround, Behaviour>("NavGround")
        .Field("center", &NavGround::center)
        .Field("size", &NavGround::size);
    r.Class<NavObstacle, Behaviour>("NavObstacle")
        .Field("center", &NavObstacle::center)
        .Field("size", &NavObstacle::size)
        .Field("useColliders", &NavObstacle::useColliders);
    // These fields are read when BuildNavMesh runs, so a value changed through the registry has no
    // effect on a surface that already stands.
    r.Class<NavigationSurface, Behaviour>("NavigationSurface")
        .Field("walkableMask", &NavigationSurface::walkableMask)
        .Field("collectColliders", &NavigationSurface::collectColliders)
        .Field("agentRadius", &NavigationSurface::agentRadius)
        .Field("agentHeight", &NavigationSurface::agentHeight)
        .Field("agentClimb", &NavigationSurface::agentClimb)
        .Field("agentSlope", &NavigationSurface::agentSlope)
        .Field("cellSize", &NavigationSurface::cellSize)
        .Field("cellHeight", &NavigationSurface::cellHeight)
        .Operation("BuildNavMesh", &NavigationSurface::BuildNavMesh);
    // In contrast to the surface's fields, the agent's speed, size and avoidance are compared with
    // the crowd's copy each frame, so changes to them reach a placed agent without a rebuild.
    r.Class<NavAgent, Behaviour>("NavAgent")
        .Field("speed", &NavAgent::speed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("baseOffset", &NavAgent::baseOffset)
        .Field("avoidance", &NavAgent::avoidance)
        .Field("isStopped", &NavAgent::isStopped)
        .Field("updatePosition", &NavAgent::updatePosition)
        .Field("updateRotation", &NavAgent::updateRotation)
        .Operation<const Vector3&>("SetDestination", &NavAgent::SetDestination)
        .Operation<const Vector3&>("Warp", &NavAgent::Warp)
        .Operation("ResetPath", &NavAgent::ResetPath);
}

}  // namespace bb
