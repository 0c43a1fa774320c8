/*
 * Registers the basket asset with its single field, the capacity, as a named int.
 */
#include "data/egg_basket_so.h"

#include "platform/reflect/type_registry.h"

void RegisterEggBasketSO(bb::TypeRegistry& registry) {
    registry.Class<EggBasketSO, bb::DataAsset>("EggBasketSO")
        .Field("basketCapacity", &EggBasketSO::basketCapacity);
}
