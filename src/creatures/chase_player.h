// ChasePlayer: the fox — waits at its post, turns on the player who comes near, then gives up.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {
class Animator;
class Transform;
class TypeRegistry;
}  // namespace bb

// idle → (player within 25) → chase → (within 16 of the player) → back → (within 16 of its
// post) → idle. The fox only turns and switches its running animation; it moves nothing itself.
class ChasePlayer : public bb::Behaviour {
public:
    enum class State { idle = 0, chase = 1, back = 2 };

    bb::Ref<bb::Animator> FoxAnimation;  // bool "chase": running
    bb::Ref<bb::Transform> Player;
    bb::Vector3 initialPosition{0.f, 0.f, 0.f};  // the fox's post
    bb::Vector3 destination{0.f, 0.f, 0.f};      // the point it faces and runs at
    State state = State::idle;

    void Start() override;
    void Update() override;
    // Notices the player within 25 units and starts the chase.
    void FindTarget();

private:
    void SetRunning(bool running);
};

void RegisterChasePlayer(bb::TypeRegistry& registry);
