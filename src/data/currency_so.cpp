/*
 * Keeps the coin balance in the asset and in the persistent store in step: loading copies the
 * stored value into the field, while adding and subtracting change the field first and then write
 * it out. CurrencyInitializer has to run before the first change, because a change starts from the
 * field and overwrites the stored balance.
 */
#include "data/currency_so.h"

#include <cstdint>
#include <limits>

#include "data/persistent_keys.h"
#include "platform/reflect/type_registry.h"

namespace {

// The balance stays inside an int: a sum that would leave it stops at the limit.
int Saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

}  // namespace

void CurrencySO::CurrencyInitializer() {
    playerCurrency = keys::Read(keys::currency);
}

void CurrencySO::AddCoins(int coinsToAdd) {
    // Widened to 64 bits first, since an int sum could overflow before the clamp saw it:
    // 2147483647 + 5 becomes 2147483652 and is stored as 2147483647.
    playerCurrency = Saturate(std::int64_t{playerCurrency} + coinsToAdd);
    keys::Write(keys::currency, playerCurrency);
}

void CurrencySO::SubtractCoins(int coinsToSubtract) {
    // A result below zero is kept, not raised to 0: 30 - 50 stores -20.
    playerCurrency = Saturate(std::int64_t{playerCurrency} - coinsToSubtract);
    keys::Write(keys::currency, playerCurrency);
}

void RegisterCurrencySO(bb::TypeRegistry& registry) {
    registry.Class<CurrencySO, bb::DataAsset>("CurrencySO")
        .Field("playerCurrency", &CurrencySO::playerCurrency)
        .Operation("CurrencyInitializer", &CurrencySO::CurrencyInitializer)
        .Operation<int>("AddCoins", &CurrencySO::AddCoins)
        .Operation<int>("SubtractCoins", &CurrencySO::SubtractCoins);
}
