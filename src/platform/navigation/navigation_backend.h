// NavigationBackend: the surface and crowd behind a NavigationSystem (each navigation library's
// backend implements it).
//
// The backend builds the surface from plain input, keeps the enabled agents, steps them each
// frame and writes their transforms, and answers the system's queries, with the meanings
// NavigationSystem's and NavAgent's headers give. No library type appears here.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_build_input.h"

namespace bb {

struct NavPath;

class NavigationBackend {
public:
    virtual ~NavigationBackend() = default;

    // Replaces the surface (agents move onto the new one where they stand); false, logged, and
    // the old surface kept when the build fails.
    virtual bool BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings) = 0;
    virtual void ClearNavMesh() = 0;
    virtual bool HasNavMesh() const = 0;
    virtual const NavBuildStats& LastBuild() const = 0;

    virtual void Frame(float deltaTime) = 0;

    virtual void AddAgent(NavAgent& agent) = 0;
    virtual void RemoveAgent(NavAgent& agent) = 0;
    virtual std::vector<NavAgent*> Agents() const = 0;
    virtual int PlacedAgentCount() const = 0;
    virtual int MaxAgents() const = 0;

    virtual bool SetDestination(NavAgent& agent, const Vector3& target) = 0;
    virtual void ResetPath(NavAgent& agent) = 0;
    virtual bool Warp(NavAgent& agent, const Vector3& position) = 0;
    virtual Vector3 Velocity(const NavAgent& agent) const = 0;
    virtual Vector3 Position(const NavAgent& agent) const = 0;
    virtual float RemainingDistance(const NavAgent& agent) const = 0;
    virtual bool HasPath(const NavAgent& agent) const = 0;
    virtual bool PathPending(const NavAgent& agent) const = 0;

    virtual bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const = 0;
    virtual NavPath CalculatePath(const Vector3& from, const Vector3& to) const = 0;

protected:
    // The state the backend keeps on an agent.
    static NavAgentState& State(NavAgent& agent) { return agent.state_; }
    static const NavAgentState& State(const NavAgent& agent) { return agent.state_; }
};

}  // namespace bb
