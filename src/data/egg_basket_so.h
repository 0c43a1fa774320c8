// EggBasketSO: the egg basket the player character carries.
#pragma once

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class EggBasketSO : public bb::DataAsset {
public:
    int basketCapacity = 0;
};

void RegisterEggBasketSO(bb::TypeRegistry& registry);
