// PlayerSO: the player character's stats and the upgrade shop's prices.
#pragma once

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class PlayerSO : public bb::DataAsset {
public:
    float maxHealth = 0.f;  // health at the start of a level; +0.5 per health upgrade
    float playerSpeed = 0.f;
    float playerRotationSpeed = 0.f;
    int upgradeSpeedPrice = 0;  // prices of the next upgrade of each kind; they double per purchase
    int upgradeFryingPanPrice = 0;
    int upgradeShieldPrice = 0;
    int upgradeHealthPrice = 0;
    float speedBoostTime = 0.f;      // seconds; +0.5 per speed upgrade
    float shieldBoostTime = 0.f;     // seconds; +0.5 per shield upgrade
    float fryingPanBoostTime = 0.f;  // seconds the hen stays knocked out; +0.5 per pan upgrade

    // Brings the asset and the store into step: on the first run the asset's values are stored
    // (and "FirstTime" set to 1); on every later run the stored values are loaded into the asset.
    void SetValues();
};

void RegisterPlayerSO(bb::TypeRegistry& registry);
