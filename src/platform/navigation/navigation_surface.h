// NavigationSurface and its sources: the surface built on demand from walkable ground (NavGround
// boxes) minus obstacles (NavObstacle footprints) found in the loaded scenes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_build_input.h"

namespace bb {

// A box of walkable ground in its object's space; its top face is walked on, its sides and
// bottom are solid. Switched off (or on an inactive object) it is left out of the next build.
class NavGround final : public Behaviour {
public:
    Vector3 center{0.f};
    Vector3 size{1.f};
};

// A box in its object's space that agents walk around: its footprint, widened by the agent
// radius, is carved out of the surface at the next build. With useColliders the object's own
// solid, enabled colliders are carved instead of the box. Switched off it carves nothing. An
// object with a NavObstacle is never ground.
class NavObstacle final : public Behaviour {
public:
    Vector3 center{0.f};
    Vector3 size{1.f};
    bool useColliders = false;
};

class NavigationSurface final : public Behaviour {
public:
    // Ground objects on these layers count as walkable.
    LayerMask walkableMask = LayerMask::Everything();
    // Static solid box colliders on walkableMask layers are ground too (enabled ones on active
    // objects, not moving with a rigid body).
    bool collectColliders = false;
    float agentRadius = 0.5f;
    float agentHeight = 1.f;
    float agentClimb = 0.4f;
    float agentSlope = 45.f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;

    // Builds the surface from the active, enabled ground and obstacles of the loaded scenes and
    // hands it to the navigation system, whose agents move onto it. On failure (logged with the
    // reason) the previous surface stays and the result is false.
    bool BuildNavMesh();
    // The geometry the next build would use.
    NavBuildInput CollectGeometry() const;
    NavBuildSettings settings() const;

    void OnDestroy() override;
};

}  // namespace bb
