// SpikeController and Spike: a spike trap that rises and falls on its own schedule.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/routines/routine.h"

namespace bb {
class Animator;
class TypeRegistry;
}  // namespace bb

// One spike of a trap: steps up out of the ground or back down into it.
class Spike : public bb::Behaviour {
public:
    static constexpr float kStep = 5.f;  // local units a spike moves per shot or retraction

    void Update() override;
    // Up by one step, for a spike that is below its rest height (local y < 0).
    void ShootSpikes();
    // Down by one step, for a spike that is above its rest height (local y > 0).
    void RetractSpikes();
};

// Raises the trap every intervalTime seconds and lowers it duration seconds later; the raising
// and lowering are the trap animator's states, chosen by its bools "isActive" / "isNotActive".
class SpikeController : public bb::Behaviour {
public:
    std::vector<bb::Ref<Spike>> spikes;  // the trap's spikes, as the designers list them
    bool spikeActive = false;
    float intervalTime = 0.f;  // seconds between two rises
    float countTime = 0.f;     // seconds left until the next rise
    float duration = 0.f;      // seconds the spikes stay up
    bb::Ref<bb::Animator> spikeAnim;

    void Start() override;
    void Update() override;
    void Activate();
    void Deactivate();
    // One rise: up, duration seconds of game time, down. Cycles overlap when duration is longer
    // than intervalTime; each one's fall still comes on time.
    bb::Routine RiseCycle();
};

void RegisterSpikeController(bb::TypeRegistry& registry);
