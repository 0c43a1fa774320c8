// CurrencySO: the coin purse; every change of the balance is stored at once.
#pragma once

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class CurrencySO : public bb::DataAsset {
public:
    int playerCurrency = 0;  // the player's coins

    // Loads the balance from the store (0 when none is stored).
    void CurrencyInitializer();
    void AddCoins(int coinsToAdd);
    // No lower limit: callers check the balance first.
    void SubtractCoins(int coinsToSubtract);
};

void RegisterCurrencySO(bb::TypeRegistry& registry);
