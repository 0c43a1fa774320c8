// The purse display and the simple coin pick-up.
#include "pickups/coins.h"
#include "data/currency_so.h"
#include "data/persistent_keys.h"
#include "field.h"
#include "platform/ui/text.h"

namespace {

// Checks that a purse display reads its balance from the store when it is activated and afterwards
// shows just the text handed to it, and that a touched coin goes without changing the purse.
// MakeDisplay builds its object inactive, so the text and the purse are wired before activation
// runs the display's start-up.
class CoinsTest : public Field {
protected:
    CoinManager* MakeDisplay() {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Coins", nullptr, false);
        auto* m = go->AddComponent<CoinManager>();
        m->coinText = go->AddComponent<bb::Text>();
        m->playerCoins = &purse;
        bb::Scene::Activate(*go);
        return m;
    }
    CurrencySO purse;
};

TEST_F(CoinsTest, DisplayShowsTheStoredBalanceThenOnlyWhatItIsGiven) {
    purse.playerCurrency = 99;  // stale: the display reloads the purse from the store
    CoinManager* first = MakeDisplay();
    EXPECT_EQ(first->coinText->text, "0") << "nothing stored yet";
    // Stored after the first display was activated, so it is the second one that shows 1250.
    keys::Write(keys::currency, 1250);
    CoinManager* second = MakeDisplay();
    EXPECT_EQ(CoinManager::instance.get(), second);
    EXPECT_EQ(second->coinText->text, "1250");
    for (const char* shown : {"1,300", "lots", ""}) {
        second->UpdateUI(shown);
        EXPECT_EQ(second->coinText->text, shown);
    }
}

TEST_F(CoinsTest, PlayersTouchRemovesTheCoinAndPaysNothing) {
    keys::Write(keys::currency, 40);
    purse.CurrencyInitializer();
    PlayerController* player = MakePlayer({0.f, 0.f, -4.f});
    // The Ref turns false once its object is destroyed, where a raw pointer would dangle.
    bb::Ref<bb::GameObject> coin = MakeVolume("Coin", "Untagged", {0.f, 0.f, 0.f});
    coin->AddComponent<CoinController>();
    Step();
    WalkTo(player, {0.f, 0.f, 0.f});
    EXPECT_FALSE(coin);
    EXPECT_EQ(purse.playerCurrency, 40);
    EXPECT_EQ(keys::Read(keys::currency), 40);
}

}  // namespace
