/*
 * Keeps the coin display and the touchable coin: CoinManager loads the purse and shows its
 * balance, while CoinController removes itself when the player enters its trigger.
 */
#include "pickups/coins.h"

#include "data/currency_so.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/text.h"

bb::Ref<CoinManager> CoinManager::instance;
bb::Ref<CoinController> CoinController::instance;

void CoinManager::Awake() {
    // Set before the purse check, so the manager can be found even when no purse is assigned.
    instance = this;
    if (!playerCoins)
        return;
    // Has to run before the text is written, because it brings in the balance shown.
    playerCoins->CurrencyInitializer();
    if (coinText)
        coinText->SetText(std::to_string(playerCoins->playerCurrency));
}

void CoinManager::UpdateUI(const std::string& coinTextToAdd) {
    if (coinText)
        coinText->SetText(coinTextToAdd);
}

void CoinController::Awake() {
    instance = this;
}

void CoinController::OnTriggerEnter(bb::Collider& other) {
    if (other.gameObject()->tag() != "Player")
        return;
    value += 1;
    bb::Destroy(gameObject());
}

void RegisterCoins(bb::TypeRegistry& r) {
    r.Class<CoinManager, bb::Behaviour>("CoinManager")
        .Field("coinText", &CoinManager::coinText)
        .Field("playerCoins", &CoinManager::playerCoins)
        .Operation<const std::string&>("UpdateUI", &CoinManager::UpdateUI);
    r.Class<CoinController, bb::Behaviour>("CoinController").Field("value", &CoinController::value);
}
