// CollectibleSO: settings of the power-up items lying on the field.
#pragma once

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class CollectibleSO : public bb::DataAsset {
public:
    float timer = 0.f;  // seconds an item would stay on the field once its countdown started
    float effectTime = 0.f;
    float spawnRate = 0.f;
};

void RegisterCollectibleSO(bb::TypeRegistry& registry);
