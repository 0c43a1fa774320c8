// SpawnObjects: random places on the field for designers' spawning, and two waits keyed to the
// level's timers.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/routines/routine.h"

namespace bb {
class TypeRegistry;
}

class SpawnObjects : public bb::Behaviour {
public:
    float xPositive = 0.f;
    float xNegative = 0.f;
    float zPositive = 0.f;
    float zNegative = 0.f;
    bb::Ref<bb::Transform> yPos;  // whose height RandomPos uses
    float yOffset = 0.f;
    float colliderRadius = 0.2f;  // clearance SpawnSs keeps from every collider
    float spawnTimer = 2.5f;

    // Random draws SpawnSs makes before it checks every place of the field in turn.
    static constexpr int kRandomAttempts = 64;

    // (x in [xNegative, xPositive], y of yPos + yOffset, z in [zNegative, zPositive]).
    bb::Vector3 RandomPos();
    // (whole x in [-4, 24), yOffset, whole z in [-24, 30)).
    bb::Vector3 RandomObstaclesPos();
    // A whole-numbered place in the same range whose ball of colliderRadius at height yOffset
    // touches no collider, every free place being equally likely; nothing when the field has
    // no free place left (a warning is logged).
    std::optional<bb::Vector3> SpawnSs();
    // Wait the current level's displayTimer (boxes) or speedTimer (eggs) seconds; place nothing.
    bb::Routine SpawnBox(int id);
    bb::Routine SpawnEgg(int id);
};

void RegisterSpawnObjects(bb::TypeRegistry& registry);
