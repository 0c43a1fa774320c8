/*
 * Makes the power-up settings reachable by name, registering CollectibleSO as a data asset with
 * its three float fields.
 */
#include "data/collectible_so.h"

#include "platform/reflect/type_registry.h"

void RegisterCollectibleSO(bb::TypeRegistry& registry) {
    registry.Class<CollectibleSO, bb::DataAsset>("CollectibleSO")
        .Field("timer", &CollectibleSO::timer)
        .Field("effectTime", &CollectibleSO::effectTime)
        .Field("spawnRate", &CollectibleSO::spawnRate);
}
