// NavigationSystem: owns the navigation surface and the crowd of agents walking it; each frame it
// steps the crowd with scaled time and writes the agents' transforms. Also answers queries. The
// work is done by a NavigationBackend (navigation_backend.h): the build links one (Recast/Detour,
// bb_navigation_recast) and a system made without one gets that.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/navigation/nav_build_input.h"

namespace bb {

class NavAgent;
class NavigationBackend;
class NavigationSurface;

enum class NavPathStatus {
    Complete,  // reaches the target
    Partial,   // ends at the reachable point nearest the target
    Invalid,   // no surface, or start or target off the surface
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  // start, turning points, end
    float Length() const;
};

class NavigationSystem final : public System {
public:
    // Room for this many agents on the surface at once, on this build's default backend
    // (bb_navigation_default).
    explicit NavigationSystem(int maxAgents = 4096);
    explicit NavigationSystem(std::unique_ptr<NavigationBackend> backend);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    void Frame(float deltaTime) override;

    // Replaces the surface with one built from `input`; every agent moves onto it where it stands
    // and keeps its destination. On failure (logged) the old surface stays. `owner` is the
    // surface component it came from, if any: the surface goes when that component does.
    bool BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings,
                      const NavigationSurface* owner = nullptr);
    void ClearNavMesh();
    // Drops the surface if `owner` built it.
    void ReleaseNavMesh(const NavigationSurface* owner);
    bool hasNavMesh() const;
    const NavBuildStats& lastBuild() const;

    // The surface point nearest `point` within maxDistance.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const;
    // The shortest path over the surface between the surface points nearest `from` and `to`.
    NavPath CalculatePath(const Vector3& from, const Vector3& to) const;

    int agentCount() const;        // enabled agents
    int placedAgentCount() const;  // of those, the ones on the surface
    int maxAgents() const;

private:
    friend class NavAgent;
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    bool SetDestination(NavAgent& agent, const Vector3& target);
    void ResetPath(NavAgent& agent);
    bool Warp(NavAgent& agent, const Vector3& position);
    Vector3 Velocity(const NavAgent& agent) const;
    Vector3 Position(const NavAgent& agent) const;
    float RemainingDistance(const NavAgent& agent) const;
    bool HasPath(const NavAgent& agent) const;
    bool PathPending(const NavAgent& agent) const;

    std::unique_ptr<NavigationBackend> backend_;
    const NavigationSurface* owner_ = nullptr;  // the surface component the surface came from
};

}  // namespace bb
