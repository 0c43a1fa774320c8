/*
 * Runs the upgrade shop, where one press first steps the kind's tier bar in
 * ProgressBar::IncreaseProgress and then pays for the step in Upgrade::Purchase. The two meet in
 * the stored tier and price, and in a frame stamp that lets the step filling the bar still be
 * bought, so both calls must come in that order and in the same frame. Purchase changes the player
 * asset and the store side by side, which keeps the price the bar checks equal to the price
 * charged. BuyButtonLook repeats the bar's conditions every frame to colour the button; the other
 * classes show a card, count upgrades or raise an event.
 */
#include "metagame/upgrade.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "data/currency_so.h"
#include "data/persistent_keys.h"
#include "data/player_so.h"
#include "data/upgrade_so.h"
#include "events/game_event.h"
#include "frontend/dev_mode.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "pickups/coins.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

// Everything the shop names per kind, by tier id.
struct KindInfo {
    const keys::IntKey& priceKey;
    const keys::FloatKey& valueKey;
    // Pointers to members, not to values: one table serves whichever player asset and Upgrade
    // object the caller applies them to.
    int PlayerSO::*price;
    float PlayerSO::*value;
    bb::Ref<bb::Text> Upgrade::*priceText;
    bb::Ref<bb::Text> Upgrade::*percentText;
};

// Rows are found by the enum's number and must stay in its order: Shield is 2 and takes the third
// row. A new kind needs a row here, an entry in kAllKinds and a case in
// ProgressBar::UpgradeDetail.
const KindInfo& Info(UpgradeKind kind) {
    static const std::array<KindInfo, 4> kinds{{
        {keys::PanPrice, keys::PanBoost, &PlayerSO::upgradeFryingPanPrice,
         &PlayerSO::fryingPanBoostTime, &Upgrade::fryingPanPriceText, &Upgrade::fryingPercentText},
        {keys::SpeedPrice, keys::SpeedBoost, &PlayerSO::upgradeSpeedPrice,
         &PlayerSO::speedBoostTime, &Upgrade::speedPriceText, &Upgrade::speedPercentText},
        {keys::ShieldPrice, keys::ShieldBoost, &PlayerSO::upgradeShieldPrice,
         &PlayerSO::shieldBoostTime, &Upgrade::shieldPriceText, &Upgrade::shieldPercentText},
        {keys::HealthPrice, keys::HealthBoost, &PlayerSO::upgradeHealthPrice, &PlayerSO::maxHealth,
         &Upgrade::healthPriceText, &Upgrade::healthPercentText},
    }};
    return kinds[static_cast<size_t>(kind)];
}

constexpr UpgradeKind kAllKinds[] = {UpgradeKind::FryingPan, UpgradeKind::Speed,
                                     UpgradeKind::Shield, UpgradeKind::Health};

void Show(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

}  // namespace

// ---- Upgrade ----------------------------------------------------------------------------------

std::string Upgrade::PercentText(float value) {
    // The gain is relative to the present value, so it shrinks as the value grows: 2.5 gives 20
    // percent, 5 gives 10. The value is the divisor and must not be 0.
    const float gain = 0.5f / value * 100.f;
    return "+" + bb::numfmt::Hash(static_cast<double>(gain)) + "%";
}

void Upgrade::Awake() {
    if (!player) {
        bb::Log::Error("Upgrade: no player asset is set; the shop shows no prices");
        return;
    }
    // These copies have to be taken before SetValues, which brings the asset into step with the
    // store.
    speedBoost = player->speedBoostTime;
    shieldBoost = player->shieldBoostTime;
    fryingPanBoost = player->fryingPanBoostTime;
    healthBoost = player->maxHealth;
    player->SetValues();
    // Comes after SetValues because the percentages are worked out from the asset's current
    // values.
    for (UpgradeKind kind : kAllKinds) ShowKind(kind);
}

void Upgrade::ShowKind(UpgradeKind kind) {
    const KindInfo& k = Info(kind);
    // The price is read from the store but the percentage from the asset, so a caller that changes
    // them must have updated both before this runs.
    Show(this->*k.priceText, std::to_string(keys::Read(k.priceKey)));
    Show(this->*k.percentText, PercentText(player->*k.value));
}

void Upgrade::Purchase(UpgradeKind kind) {
    if (!player || !currencySO)
        return;
    const int id = static_cast<int>(kind);
    // The bar full before this press refuses; a bar the press has just filled is this press's
    // step, and its one purchase goes through.
    if (keys::Read(keys::Upgrade, id) >= kUpgradeMaxTier && !ProgressBar::ClaimStepThisFrame(id))
        return;
    const KindInfo& k = Info(kind);
    // References into the player asset: the assignments below change the asset itself, not copies.
    int& price = player->*k.price;
    float& value = player->*k.value;
    // Tested before anything changes, so a refused purchase leaves purse, asset and store as they
    // were.
    if (currencySO->playerCurrency < price) {
        if (NotEnoughCoins)
            NotEnoughCoins->Raise();
        return;
    }
    // The payment, the price and the value reach the store together or not at all.
    bb::StoreBatch batch;
    // Must run before the price is doubled, since price refers to the asset's field. With a price
    // of 100 and a value of 2.5, 100 coins are paid, the value becomes 3 and the next price 200.
    // The batch stays open until the function returns.
    SubtractCoins(price);
    value += 0.5f;
    // A price that cannot double any more (only a damaged store holds one) stays at the top.
    price =
        price > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : price * 2;
    // Both writes have to precede ShowKind, which reads the price back from the store.
    keys::Write(k.priceKey, price);
    keys::Write(k.valueKey, value);
    ShowKind(kind);
    if (OnPurchase)
        OnPurchase->Raise();
}

void Upgrade::SubtractCoins(int coins) {
    if (!currencySO)
        return;
    currencySO->SubtractCoins(coins);
    // The screen's coin badge follows the purse.
    if (CoinManager* display = CoinManager::instance.get();
        display && display->coinText && display->playerCoins == currencySO)
        display->coinText->SetText(std::to_string(currencySO->playerCurrency));
}

void Upgrade::Update() {
    // Both keys below work only in development mode.
    if (!DevMode::enabled)
        return;
    if (bb::Input::GetKeyDown(bb::Key::K)) {
        keys::EraseProgress();
        bb::Log::Info("Shop: every stored key erased");
    }
    if (bb::Input::GetKeyDown(bb::Key::C) && currencySO) {
        // The level controller's _AddCoins where one exists; the shop has none of its own.
        if (GameManager::instance)
            GameManager::instance->_AddCoins(1000);
        else
            currencySO->AddCoins(1000);
        SubtractCoins(0);  // refreshes the badge
    }
}

// ---- ProgressBar ------------------------------------------------------------------------------

void ProgressBar::Start() {
    // A stored tier outside the bar is pulled into range: 9 loads as 6 with the default maxTier.
    // Purchase compares with kUpgradeMaxTier instead, so the two limits must be the same number
    // for bar and purchase to agree.
    statValue = keys::ReadWithin(keys::Upgrade, id, 0, maxTier);
    UpdateProgressBar();
}

void ProgressBar::UpdateProgressBar() {
    // The slider receives the tier itself, not a fraction: tier 3 sets 3.
    if (progressBar)
        progressBar->SetValue(static_cast<float>(statValue));
}

void ProgressBar::IncreaseProgress() {
    UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->currency) {
        bb::Log::Warning("ProgressBar: no interface manager with a coin asset; the bar stays");
        return;
    }
    // The same test Purchase makes, done first so that the bar does not step for a purchase that
    // will be refused. The price comes from the store here, and a key that is not set counts as 0.
    if (ui->currency->playerCurrency < bb::Store::Current().GetInt(UpgradeDetail(id), 0))
        return;
    if (statValue + 1 > maxTier)
        return;
    statValue += 1;
    // The new tier is stored before the purchase reads it, which is why Purchase can find a full
    // bar that this very press has filled.
    keys::Write(keys::Upgrade, id, statValue);
    // Marks the step as unclaimed for this frame only; in any later frame the stamp no longer
    // matches.
    steppedFrame_ = bb::Time::frameCount();
    UpdateProgressBar();
}

// These strings must name the same store entries as the priceKey column in Info, because the bar
// reads by string what Purchase writes by key. Any id other than 0, 1 or 2 gets the health price.
std::string ProgressBar::UpgradeDetail(int id) {
    switch (id) {
        case 0:
            return "PanPrice";
        case 1:
            return "SpeedPrice";
        case 2:
            return "ShieldPrice";
        default:
            return "HealthPrice";
    }
}

bool ProgressBar::ClaimStepThisFrame(int id) {
    // Purchase knows only the tier id, so the bar is searched for among the loaded objects. The
    // first one with this id and a stamp from the current frame is used.
    for (ProgressBar* bar : bb::FindObjectsOfType<ProgressBar>()) {
        if (bar->id == id && bar->steppedFrame_ == bb::Time::frameCount()) {
            // Clearing the stamp uses the step up, so a second purchase in the same frame finds
            // nothing to claim.
            bar->steppedFrame_ = -1;
            return true;
        }
    }
    return false;
}

// ---- UpgradeInformation -----------------------------------------------------------------------

void UpgradeInformation::DisplayInformation(int currentindex) {
    // An index outside the list or an empty entry is refused before the pop-up is touched, so it
    // keeps its earlier content and stays open or closed.
    if (currentindex < 0 || currentindex >= static_cast<int>(upgradeSO.size()) ||
        !upgradeSO[static_cast<size_t>(currentindex)]) {
        bb::Log::Error("UpgradeInformation: no upgrade card " + std::to_string(currentindex) +
                       " (there are " + std::to_string(upgradeSO.size()) + ")");
        return;
    }
    const UpgradeSO& card = *upgradeSO[static_cast<size_t>(currentindex)];
    if (upgradeInfoIcon)
        if (auto* icon = upgradeInfoIcon->GetComponent<bb::Image>())
            icon->SetSprite(card.upgradeIcon);
    Show(titleText, card.upgradeTitle);
    Show(descriptionText, card.upgradeDescription);
    // Opened last, when icon, title and description are already in place.
    if (upgradeInfoObject)
        upgradeInfoObject->SetActive(true);
}

void UpgradeInformation::close() {
    if (upgradeInfoObject)
        upgradeInfoObject->SetActive(false);
}

// ---- UpgradePlayerStats, UpgradePowerUp -------------------------------------------------------

void UpgradePlayerStats::Start() {
    // Has to run before the first UpgradePlayer; otherwise the count would start from the scene's
    // value and overwrite the stored total.
    count = keys::Read(keys::UpgradeCount);
}

void UpgradePlayerStats::UpgradePlayer() {
    // Stops at the largest int, because adding to it would overflow.
    if (count < std::numeric_limits<int>::max())
        count += 1;
    keys::Write(keys::UpgradeCount, count);
    bb::Log::Info("The player has been upgraded");
}

void UpgradePowerUp::Upgrade() {
    if (OnUpgradePowerUp)
        OnUpgradePowerUp->Raise();
}

bool BuyButtonLook::Affordable() const {
    const ProgressBar* b = bar.get();
    const UIManager* ui = UIManager::instance.get();
    // The conditions of IncreaseProgress in one place: a missing bar, manager or coin asset, or a
    // full bar, counts as not affordable. The two must change together, or the colour would no
    // longer tell what a press does.
    if (!b || !ui || !ui->currency || b->statValue >= b->maxTier)
        return false;
    return ui->currency->playerCurrency >=
           bb::Store::Current().GetInt(ProgressBar::UpgradeDetail(b->id), 0);
}

void BuyButtonLook::LateUpdate() {
    // Worked out anew every frame, so the colour follows the purse, the price and the tier without
    // any event.
    if (bb::Image* i = image.get())
        i->color = Affordable() ? affordableColor : unaffordableColor;
}

void RegisterUpgradeShop(bb::TypeRegistry& r) {
    r.Class<BuyButtonLook, bb::Behaviour>("BuyButtonLook")
        .Field("bar", &BuyButtonLook::bar)
        .Field("image", &BuyButtonLook::image)
        .Field("affordableColor", &BuyButtonLook::affordableColor)
        .Field("unaffordableColor", &BuyButtonLook::unaffordableColor);
    // Purchase is private and takes a kind, so the four wrappers without parameters are registered
    // in its place.
    r.Class<Upgrade, bb::Behaviour>("Upgrade")
        .Field("player", &Upgrade::player)
        .Field("speedBoost", &Upgrade::speedBoost)
        .Field("shieldBoost", &Upgrade::shieldBoost)
        .Field("fryingPanBoost", &Upgrade::fryingPanBoost)
        .Field("healthBoost", &Upgrade::healthBoost)
        .Field("speedPrice", &Upgrade::speedPrice)
        .Field("shieldPrice", &Upgrade::shieldPrice)
        .Field("fryingPanPrice", &Upgrade::fryingPanPrice)
        .Field("healthPrice", &Upgrade::healthPrice)
        .Field("currencySO", &Upgrade::currencySO)
        .Field("OnLimitReached", &Upgrade::OnLimitReached)
        .Field("NotEnoughCoins", &Upgrade::NotEnoughCoins)
        .Field("OnPurchase", &Upgrade::OnPurchase)
        .Field("speedPriceText", &Upgrade::speedPriceText)
        .Field("shieldPriceText", &Upgrade::shieldPriceText)
        .Field("fryingPanPriceText", &Upgrade::fryingPanPriceText)
        .Field("healthPriceText", &Upgrade::healthPriceText)
        .Field("speedPercentText", &Upgrade::speedPercentText)
        .Field("shieldPercentText", &Upgrade::shieldPercentText)
        .Field("fryingPercentText", &Upgrade::fryingPercentText)
        .Field("healthPercentText", &Upgrade::healthPercentText)
        .Field("notEnoughCoins", &Upgrade::notEnoughCoins)
        .Operation("UpgradePlayerSpeed", &Upgrade::UpgradePlayerSpeed)
        .Operation("UpgradePlayerShield", &Upgrade::UpgradePlayerShield)
        .Operation("UpgradePlayerFryingPan", &Upgrade::UpgradePlayerFryingPan)
        .Operation("UpgradePlayerHealth", &Upgrade::UpgradePlayerHealth)
        .Operation("SubtractCoins", &Upgrade::SubtractCoins);
    // The frame stamp is not registered: it has a meaning only within the frame that set it.
    r.Class<ProgressBar, bb::Behaviour>("ProgressBar")
        .Field("progressBar", &ProgressBar::progressBar)
        .Field("maxTier", &ProgressBar::maxTier)
        .Field("statValue", &ProgressBar::statValue)
        .Field("id", &ProgressBar::id)
        .Field("addBtn", &ProgressBar::addBtn)
        .Operation("UpdateProgressBar", &ProgressBar::UpdateProgressBar)
        .Operation("IncreaseProgress", &ProgressBar::IncreaseProgress);
    r.Class<UpgradeInformation, bb::Behaviour>("UpgradeInformation")
        .Field("upgradeInfoObject", &UpgradeInformation::upgradeInfoObject)
        .Field("upgradeInfoIcon", &UpgradeInformation::upgradeInfoIcon)
        .Field("upgradeSO", &UpgradeInformation::upgradeSO)
        .Field("titleText", &UpgradeInformation::titleText)
        .Field("descriptionText", &UpgradeInformation::descriptionText)
        .Operation("DisplayInformation", &UpgradeInformation::DisplayInformation)
        .Operation("close", &UpgradeInformation::close);
    r.Class<UpgradePlayerStats, bb::Behaviour>("UpgradePlayerStats")
        .Field("count", &UpgradePlayerStats::count)
        .Operation("UpgradePlayer", &UpgradePlayerStats::UpgradePlayer);
    r.Class<UpgradePowerUp, bb::Behaviour>("UpgradePowerUp")
        .Field("OnUpgradePowerUp", &UpgradePowerUp::OnUpgradePowerUp)
        .Operation("Upgrade", &UpgradePowerUp::Upgrade);
}
