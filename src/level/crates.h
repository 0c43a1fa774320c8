// Crates that burst into coins when the player walks into them, and the empty CrateBox marker.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/contact_listener.h"

namespace bb {
class Collider;
class Template;
class TypeRegistry;
}  // namespace bb

// A scatter crate: bursts once into `number` coins (4 to 11, drawn on its first frame) thrown
// inside a disc of radius 5 around it, each with a burst effect and a random spin; it stays as a
// broken shell with its box collider off.
class CratesScript : public bb::Behaviour, public bb::ContactListener {
public:
    bb::Template* coinObject = nullptr;  // placed per coin
    bb::Template* particles = nullptr;   // burst effect placed per coin
    bb::Ref<bb::GameObject> solidObj;    // the intact model, hidden on bursting
    bb::Ref<bb::GameObject> brokenObj;   // the broken model, shown on bursting
    int number = 0;                      // coins released

    void Start() override;
    void OnTriggerEnter(bb::Collider& other) override;
};

// A ring crate: lays the level's numberofCoins coins on a ring of radius 5 in 45° steps (a ninth
// coin lands on the first place again) and is removed.
class CratesScript1 : public bb::Behaviour, public bb::ContactListener {
public:
    bb::Template* coinObject = nullptr;
    bb::Template* particles = nullptr;

    void OnTriggerEnter(bb::Collider& other) override;
    // (whole x in [0, 20), 2.65, whole z in [-20, 20)).
    bb::Vector3 RandomObstaclesPos();
};

// A marker without effect.
class CrateBox : public bb::Behaviour {};

void RegisterCrates(bb::TypeRegistry& registry);
