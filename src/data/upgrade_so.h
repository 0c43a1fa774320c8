// UpgradeSO: one card of the upgrade shop's information panel.
#pragma once

#include <string>

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
class Sprite;
}  // namespace bb

class UpgradeSO : public bb::DataAsset {
public:
    bb::Sprite* upgradeIcon = nullptr;
    std::string upgradeTitle;
    std::string upgradeDescription;
    int index = 0;
};

void RegisterUpgradeSO(bb::TypeRegistry& registry);
