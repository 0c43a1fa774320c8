/*
 * Connects an agent component to the running NavigationSystem, which does the actual work.
 * OnEnable looks the system up and registers the agent; OnDisable undoes both. In between, calls
 * are forwarded, and without a system they fail or return neutral values.
 */
#include "platform/navigation/nav_agent.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/navigation/navigation_system.h"

namespace bb {

void NavAgent::OnEnable() {
    system_ = Runtime::HasCurrent() ? Runtime::Current().GetSystem<NavigationSystem>() : nullptr;
    if (!system_) {
        Log::Warning("NavAgent on '" + gameObject()->name() +
                     "' is enabled but no navigation system runs; it will not move");
        return;
    }
    system_->AddAgent(*this);
}

void NavAgent::OnDisable() {
    if (system_)
        system_->RemoveAgent(*this);
    system_ = nullptr;
    // The destination does not survive disabling; it must be set again after the agent is enabled.
    state_.hasDestination = false;
    state_.arrived = false;
}

bool NavAgent::SetDestination(const Vector3& target) {
    return system_ && system_->SetDestination(*this, target);
}

void NavAgent::ResetPath() {
    if (system_)
        system_->ResetPath(*this);
    state_.hasDestination = false;
    state_.arrived = false;
}

bool NavAgent::Warp(const Vector3& position) {
    return system_ && system_->Warp(*this, position);
}

Vector3 NavAgent::velocity() const {
    return system_ ? system_->Velocity(*this) : vec3::zero;
}

Vector3 NavAgent::nextPosition() const {
    // An agent not yet placed has no simulated position, so the transform's is used. Otherwise
    // baseOffset lifts the result: height 2 with offset 0.5 gives 2.5.
    if (system_ && state_.crowdIndex >= 0)
        return system_->Position(*this) + Vector3(0.f, baseOffset, 0.f);
    return transform()->position();
}

float NavAgent::remainingDistance() const {
    return system_ ? system_->RemainingDistance(*this) : 0.f;
}

bool NavAgent::hasPath() const {
    return system_ && system_->HasPath(*this);
}

bool NavAgent::pathPending() const {
    return system_ && system_->PathPending(*this);
}

}  // namespace bb
