// SpeedBost: a stand-alone speed pick-up that boosts the player whatever power-up is running.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/contact_listener.h"

namespace bb {
class Collider;
class TypeRegistry;
}  // namespace bb

// Touched by the player, it runs the player's speed boost on the player (so the boost outlives
// the pick-up) and removes itself. It neither looks at nor sets the player's HasPower, and the
// level timer shows nothing for it.
class SpeedBost : public bb::Behaviour, public bb::ContactListener {
public:
    static bb::Ref<SpeedBost> instance;

    int speedDuration = 0;
    float speedBoost = 0.f;

    void Awake() override;
    void OnTriggerEnter(bb::Collider& other) override;
};

void RegisterSpeedBost(bb::TypeRegistry& registry);
