/*
 * Chooses places on the field and offers two timed waits; nothing here creates an object.
 * RandomPos draws from the bounds set on the component, while RandomObstaclesPos and SpawnSs use
 * the fixed whole-numbered grid below. Only SpawnSs asks the physics world whether a place is
 * free, so only it can come back with nothing.
 */
#include "level/spawn_objects.h"

#include <vector>

#include "data/level_so.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"

namespace {

// The field's whole-numbered places: x in [kMinX, kEndX), z in [kMinZ, kEndZ).
constexpr int kMinX = -4, kEndX = 24;
// Together the ranges give 28 × 54 = 1512 places, which is the number of sphere checks in a full
// search by SpawnSs.
constexpr int kMinZ = -24, kEndZ = 30;

LevelSO* CurrentLevel() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->CurrentLevel() : nullptr;
}

}  // namespace

bb::Vector3 SpawnObjects::RandomPos() {
    const float x = bb::Random::Range(xNegative, xPositive);
    // Without a yPos object the base height is 0 and yOffset alone decides.
    const float y = (yPos ? yPos->position().y : 0.f) + yOffset;
    const float z = bb::Random::Range(zNegative, zPositive);
    return {x, y, z};
}

bb::Vector3 SpawnObjects::RandomObstaclesPos() {
    const int x = bb::Random::Range(kMinX, kEndX);
    const int z = bb::Random::Range(kMinZ, kEndZ);
    return {static_cast<float>(x), yOffset, static_cast<float>(z)};
}

std::optional<bb::Vector3> SpawnObjects::SpawnSs() {
    auto isFree = [this](const bb::Vector3& p) {
        return !bb::Physics::CheckSphere(p, colliderRadius);
    };
    // Drawing until a place is free is quick while the field is mostly free ...
    for (int attempt = 0; attempt < kRandomAttempts; ++attempt) {
        // A hit is equally likely to be any free place, because taken ones are simply drawn again.
        // With only 10 of the 1512 places free, all 64 draws miss about 65% of the time, and the
        // full search takes over.
        const int x = bb::Random::Range(kMinX, kEndX);
        const int z = bb::Random::Range(kMinZ, kEndZ);
        const bb::Vector3 p{static_cast<float>(x), yOffset, static_cast<float>(z)};
        if (isFree(p))
            return p;
    }
    // ... and on a crowded one every place is looked at once, so a full field ends the search.
    std::vector<bb::Vector3> free;
    // All free places are gathered before one is chosen; returning the first one found would
    // favour the low corner of the field.
    for (int x = kMinX; x < kEndX; ++x)
        for (int z = kMinZ; z < kEndZ; ++z) {
            const bb::Vector3 p{static_cast<float>(x), yOffset, static_cast<float>(z)};
            if (isFree(p))
                free.push_back(p);
        }
    if (free.empty()) {
        bb::Log::Warning("SpawnObjects: no free place left on the field");
        return std::nullopt;
    }
    // The upper bound is exclusive, so the index stays below size(). The return above ensures that
    // the list is not empty here.
    return free[static_cast<size_t>(bb::Random::Range(0, static_cast<int>(free.size())))];
}

bb::Routine SpawnObjects::SpawnBox(int /*id*/) {
    // The level is looked up when the routine runs; without one the wait is 0 seconds.
    LevelSO* level = CurrentLevel();
    co_await bb::WaitForSeconds{level ? static_cast<float>(level->displayTimer) : 0.f};
}

bb::Routine SpawnObjects::SpawnEgg(int /*id*/) {
    LevelSO* level = CurrentLevel();
    co_await bb::WaitForSeconds{level ? static_cast<float>(level->speedTimer) : 0.f};
}

void RegisterSpawnObjects(bb::TypeRegistry& r) {
    r.Class<SpawnObjects, bb::Behaviour>("SpawnObjects")
        .Field("xPositive", &SpawnObjects::xPositive)
        .Field("xNegative", &SpawnObjects::xNegative)
        .Field("zPositive", &SpawnObjects::zPositive)
        .Field("zNegative", &SpawnObjects::zNegative)
        .Field("yPos", &SpawnObjects::yPos)
        .Field("yOffset", &SpawnObjects::yOffset)
        .Field("colliderRadius", &SpawnObjects::colliderRadius)
        .Field("spawnTimer", &SpawnObjects::spawnTimer)
        .Operation("RandomPos", &SpawnObjects::RandomPos)
        .Operation("RandomObstaclesPos", &SpawnObjects::RandomObstaclesPos)
        .Operation("SpawnSs", &SpawnObjects::SpawnSs);
}
