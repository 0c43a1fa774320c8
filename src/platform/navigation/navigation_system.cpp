/*
 * Puts a fixed interface in front of the navigation backend: agents, queries and the frame step
 * are passed straight through to it. What this layer adds is ownership. It remembers which surface
 * component the current surface came from, and it detaches the agents when the system goes away.
 */
#include "platform/navigation/navigation_system.h"

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_backend.h"

namespace bb {

// Sums the straight pieces between neighbouring corners; with no corner or a single one the loop
// does not run and the length is 0.
float NavPath::Length() const {
    float total = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    return total;
}

NavigationSystem::NavigationSystem(std::unique_ptr<NavigationBackend> backend)
    : backend_(std::move(backend)) {}

// Agents can outlive the system, so their pointer to it is cleared and both indices go back to -1,
// which means neither registered nor on the surface. The backend is still alive here, as members
// are destroyed after this body.
NavigationSystem::~NavigationSystem() {
    for (NavAgent* a : backend_->Agents()) {
        a->system_ = nullptr;
        a->state_.slot = -1;
        a->state_.crowdIndex = -1;
    }
}

bool NavigationSystem::hasNavMesh() const {
    return backend_->HasNavMesh();
}
const NavBuildStats& NavigationSystem::lastBuild() const {
    return backend_->LastBuild();
}
int NavigationSystem::agentCount() const {
    return static_cast<int>(backend_->Agents().size());
}
int NavigationSystem::placedAgentCount() const {
    return backend_->PlacedAgentCount();
}
int NavigationSystem::maxAgents() const {
    return backend_->MaxAgents();
}

bool NavigationSystem::BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings,
                                    const NavigationSurface* owner) {
    if (!backend_->BuildNavMesh(input, settings))
        return false;
    // Set only after success, so a failed build leaves the old surface with its old owner.
    owner_ = owner;
    return true;
}

void NavigationSystem::ClearNavMesh() {
    backend_->ClearNavMesh();
    owner_ = nullptr;
}

// If A builds and then B builds, destroying A changes nothing because B is the owner by then. The
// null test keeps a null argument from matching a surface that was built without an owner.
void NavigationSystem::ReleaseNavMesh(const NavigationSurface* owner) {
    if (owner && owner_ == owner)
        ClearNavMesh();
}

void NavigationSystem::Frame(float deltaTime) {
    backend_->Frame(deltaTime);
}

void NavigationSystem::AddAgent(NavAgent& agent) {
    backend_->AddAgent(agent);
}
void NavigationSystem::RemoveAgent(NavAgent& agent) {
    backend_->RemoveAgent(agent);
}
bool NavigationSystem::SetDestination(NavAgent& agent, const Vector3& target) {
    return backend_->SetDestination(agent, target);
}
void NavigationSystem::ResetPath(NavAgent& agent) {
    backend_->ResetPath(agent);
}
bool NavigationSystem::Warp(NavAgent& agent, const Vector3& position) {
    return backend_->Warp(agent, position);
}
Vector3 NavigationSystem::Velocity(const NavAgent& agent) const {
    return backend_->Velocity(agent);
}
Vector3 NavigationSystem::Position(const NavAgent& agent) const {
    return backend_->Position(agent);
}
float NavigationSystem::RemainingDistance(const NavAgent& agent) const {
    return backend_->RemainingDistance(agent);
}
bool NavigationSystem::HasPath(const NavAgent& agent) const {
    return backend_->HasPath(agent);
}
bool NavigationSystem::PathPending(const NavAgent& agent) const {
    return backend_->PathPending(agent);
}

bool NavigationSystem::SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const {
    return backend_->SamplePosition(point, maxDistance, hit);
}

NavPath NavigationSystem::CalculatePath(const Vector3& from, const Vector3& to) const {
    return backend_->CalculatePath(from, to);
}

}  // namespace bb
