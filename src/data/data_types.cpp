/*
 * Passes one type registry through the registration function of each data module, so a single call
 * covers them all; a new asset class needs its own include and its own call here.
 */
#include "data/data_types.h"

#include "data/collectible_so.h"
#include "data/currency_so.h"
#include "data/egg_basket_so.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "data/seasons_so.h"
#include "data/suction_device_so.h"
#include "data/tutorial_so.h"
#include "data/upgrade_so.h"

void RegisterDataTypes(bb::TypeRegistry& registry) {
    RegisterTutorialSO(registry);  // before LevelSO, whose tutorial block is one of its records
    RegisterLevelSO(registry);
    RegisterSeasonsSO(registry);
    RegisterPlayerSO(registry);
    RegisterCurrencySO(registry);
    RegisterSuctionDeviceSO(registry);
    RegisterEggBasketSO(registry);
    RegisterCollectibleSO(registry);
    RegisterUpgradeSO(registry);
}
