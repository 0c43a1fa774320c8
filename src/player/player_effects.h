// Small behaviours around the player: a carrying obstacle, a reset zone, slow motion and the egg
// tally text.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/contact_listener.h"
#include "platform/routines/routine.h"

namespace bb {
class Collider;
class Text;
class TypeRegistry;
}  // namespace bb

// Carries the player along while the player is inside its trigger volume: the player's transform
// becomes its child on entering (world position kept) and is detached again on leaving. Without
// `player` set (an obstacle placed from a template) the player character is meant.
class ObstacleMover : public bb::Behaviour, public bb::ContactListener {
public:
    bb::Ref<bb::GameObject> player;

    void OnTriggerEnter(bb::Collider& other) override;
    void OnTriggerExit(bb::Collider& other) override;

private:
    bb::GameObject* Player() const;
};

// Puts the player back at `pos` when the player enters its trigger volume; rotation and velocity
// are left alone. Without `Player` set the player character is meant; without `pos` the player
// goes back to where it stood on the zone's first frame (its start, in a built level).
class ResetPlayer : public bb::Behaviour, public bb::ContactListener {
public:
    bb::Ref<bb::Transform> pos;
    bb::Ref<bb::Transform> Player;

    void Start() override;
    void OnTriggerEnter(bb::Collider& other) override;

private:
    bb::Transform* Target() const;
    bool hasStartPoint_ = false;
    bb::Vector3 startPoint_{0.f};
};

// Runs the game at half speed for timeToReset seconds of game time, then at normal speed.
class SlowMotionDamage : public bb::Behaviour {
public:
    float timeToReset = 0.f;

    void SlowMotion();
    bb::Routine SlowDownTime();
};

// Writes "<eggs picked> of <the level's eggs>" into eggText when it is created.
class EggCounter : public bb::Behaviour {
public:
    bb::Ref<bb::Text> eggText;

    void Awake() override;
};

void RegisterPlayerEffects(bb::TypeRegistry& registry);
