// FollowPlayer: the level camera — trails the player in a clamped area, shows the portal once.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace bb {
class TypeRegistry;
}

class FollowPlayer : public bb::Behaviour {
public:
    bb::Ref<bb::Transform> target;     // the player
    bb::Ref<bb::Transform> henTarget;  // the mother hen ("Enemy"), found on creation
    float smoothSpeed = 0.125f;        // share of the remaining distance closed per physics step
    float startTime = 0.f;             // real time at which the portal view began
    float angle = 0.f;                 // pitch while following, degrees
    bb::Vector3 offset{0.f};           // camera position relative to its target
    bb::Vector3 offsetHen{0.f};
    bb::Vector2 clampedZ{0.f};  // (min, max) of the camera's z while following
    float clampedX = 0.f;       // the camera's x stays in −clampedX … clampedX while following
    bool lookAtTraget = true;   // also face the player while following
    bool timer = false;         // the portal view has begun (once per camera)
    bb::Vector3 desiredPosition{0.f};
    bb::Vector3 upperBoundary{0.f};
    bb::Vector3 lowerBoundary{0.f};

    void Awake() override;
    void Start() override;
    void Update() override;       // the portal view
    void FixedUpdate() override;  // the follow step

    // One follow step towards the player.
    void TargetPlayer();
    // One step towards the hen, facing the player.
    void TargetHen();
    // Sets smoothSpeed from a tuning field's text; text that is not a number is refused.
    void ReadInput(const std::string& s);

private:
    void FindHen();
};

void RegisterFollowPlayer(bb::TypeRegistry& registry);
