// SuctionDeviceSO: the capacity and rates of the player's suction device.
#pragma once

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class SuctionDeviceSO : public bb::DataAsset {
public:
    int deviceCapacity = 0;  // items the device holds when full
    int offloadRate = 0;     // items moved into the coop per offload step
    int pickUpRate = 0;      // items added per pick-up step
};

void RegisterSuctionDeviceSO(bb::TypeRegistry& registry);
