/*
 * Registers the suction device's capacity and its two rates as named int fields; the asset has no
 * operations.
 */
#include "data/suction_device_so.h"

#include "platform/reflect/type_registry.h"

void RegisterSuctionDeviceSO(bb::TypeRegistry& registry) {
    registry.Class<SuctionDeviceSO, bb::DataAsset>("SuctionDeviceSO")
        .Field("deviceCapacity", &SuctionDeviceSO::deviceCapacity)
        .Field("offloadRate", &SuctionDeviceSO::offloadRate)
        .Field("pickUpRate", &SuctionDeviceSO::pickUpRate);
}
