// NavAgent: a behaviour that walks its object along the navigation surface to a destination,
// steering around other agents; the navigation system moves it and writes its transform.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class NavigationBackend;
class NavigationSystem;

// What the navigation backend keeps on an agent between frames.
struct NavAgentState {
    int slot = -1;                // index in the backend's agent list
    int crowdIndex = -1;          // the backend's index of the placed agent, −1 while not placed
    Vector3 requested{0.f};       // the target as given
    Vector3 destination{0.f};     // the target as placed on the surface
    bool hasDestination = false;  // heading for destination (or will once placed)
    bool arrived = false;
    bool placeWarned = false;
    Vector3 lastWritten{0.f};           // position last written to the transform
    std::uint64_t lastPoseVersion = 0;  // transform pose version after that write
};

// How carefully an agent steers around the others (cost grows with quality). With None the
// agents still never overlap; they only stop predicting each other's moves.
enum class NavAvoidance { None, Low, Medium, Good, High };

class NavAgent final : public Behaviour {
public:
    // Steering (world units, seconds, degrees). Changes take effect on the next frame.
    float speed = 3.5f;            // top speed
    float acceleration = 8.f;      // how fast it reaches top speed
    float angularSpeed = 360.f;    // how fast it turns to face its way, degrees per second
    float stoppingDistance = 0.f;  // arrives once this close to the destination along its path
    float radius = 0.5f;           // room it takes among the other agents
    float height = 1.f;
    float baseOffset = 0.f;  // the transform stands this high above the surface
    NavAvoidance avoidance = NavAvoidance::Good;
    bool isStopped = false;      // holds the agent (it brakes) and keeps its path
    bool updatePosition = true;  // write the simulated position to the transform
    bool updateRotation = true;  // turn the transform towards the way it walks

    // Heads for the point of the surface nearest `target`. False when the target lies off the
    // surface (nothing changes), or when the agent is not on a surface yet: it then remembers
    // the target and heads for it once it is placed. A target within stoppingDistance (or where
    // the agent already stands) stops the agent at once.
    bool SetDestination(const Vector3& target);
    // The point being headed for (on the surface once planned; as given while not yet placed).
    Vector3 destination() const { return state_.destination; }
    // Forgets the destination; the agent brakes to a stop.
    void ResetPath();
    // Moves the agent to the surface point nearest `position` at once, keeping its destination.
    // False (nothing moves) when no surface point is near or the agent is not on a surface
    // (move its transform instead: it is placed from there once a surface exists).
    bool Warp(const Vector3& position);

    Vector3 velocity() const;
    // Along the path to the destination; 0 without one, infinite while a path is being planned.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const { return state_.crowdIndex >= 0; }
    // The simulated position (what the transform gets when updatePosition is set).
    Vector3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    friend class NavigationBackend;
    NavigationSystem* system_ = nullptr;
    NavAgentState state_;
};

}  // namespace bb
