// The upgrade shop: prices and purchases, tier bars, the information pop-up, the upgrade counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

class CurrencySO;
class GameEvent;
class PlayerSO;
class UpgradeSO;
namespace bb {
class Button;
class Image;
class Slider;
class Text;
class TypeRegistry;
}  // namespace bb

// The four upgrade kinds by tier id, as the tier keys ("Upgrade 0" …) number them.
enum class UpgradeKind { FryingPan = 0, Speed = 1, Shield = 2, Health = 3 };
inline constexpr int kUpgradeMaxTier = 6;

// The shop's prices, purchases and texts. On creation it brings the player asset and the store
// into step and writes the prices and the gain of each kind's next step.
class Upgrade : public bb::Behaviour {
public:
    PlayerSO* player = nullptr;
    // The asset's values as they were before the store was read; kept for the designers.
    float speedBoost = 0.f, shieldBoost = 0.f, fryingPanBoost = 0.f, healthBoost = 0.f;
    int speedPrice = 0, shieldPrice = 0, fryingPanPrice = 0, healthPrice = 0;
    CurrencySO* currencySO = nullptr;
    GameEvent* OnLimitReached = nullptr;  // never raised: a full bar refuses silently
    GameEvent* NotEnoughCoins = nullptr;
    GameEvent* OnPurchase = nullptr;  // a purchase went through (its till sound)
    bb::Ref<bb::Text> speedPriceText, shieldPriceText, fryingPanPriceText, healthPriceText;
    bb::Ref<bb::Text> speedPercentText, shieldPercentText, fryingPercentText, healthPercentText;
    bb::Ref<bb::GameObject> notEnoughCoins;

    void Awake() override;
    void Update() override;  // development keys K (erase the store) and C (+1000 coins)

    void UpgradePlayerSpeed() { Purchase(UpgradeKind::Speed); }
    void UpgradePlayerShield() { Purchase(UpgradeKind::Shield); }
    void UpgradePlayerFryingPan() { Purchase(UpgradeKind::FryingPan); }
    void UpgradePlayerHealth() { Purchase(UpgradeKind::Health); }
    void SubtractCoins(int coins);

    // "+" and the gain of one 0.5 step over `value` in percent ("#" pattern), then "%".
    static std::string PercentText(float value);

private:
    void Purchase(UpgradeKind kind);
    void ShowKind(UpgradeKind kind);
};

// One kind's tier bar. A buy button runs IncreaseProgress, then the purchase (content/README.md):
// the bar steps only when the purchase that follows can be paid, and the purchase that follows
// a step goes through, so six purchases fill the bar and the seventh press is refused.
class ProgressBar : public bb::Behaviour {
public:
    bb::Ref<bb::Slider> progressBar;
    int maxTier = kUpgradeMaxTier;
    int statValue = 0;
    int id = 0;  // tier id: 0 frying pan, 1 speed, 2 shield, 3 health
    bb::Ref<bb::Button> addBtn;

    void Start() override;
    void UpdateProgressBar();
    void IncreaseProgress();
    // The price key of a tier id.
    static std::string UpgradeDetail(int id);
    // Whether a bar of tier id `id` in the loaded scenes took a step during the current frame
    // that no purchase has claimed yet; claims it. So a step lets one purchase through, however
    // many presses (fingers) fall into the frame.
    static bool ClaimStepThisFrame(int id);

private:
    std::int64_t steppedFrame_ = -1;
};

// The pop-up that describes an upgrade.
class UpgradeInformation : public bb::Behaviour {
public:
    bb::Ref<bb::GameObject> upgradeInfoObject;
    bb::Ref<bb::GameObject> upgradeInfoIcon;
    std::vector<UpgradeSO*> upgradeSO;
    bb::Ref<bb::Text> titleText, descriptionText;

    void DisplayInformation(int currentindex);
    void close();
};

// Counts upgrades bought over all runs ("UpgradeCount").
class UpgradePlayerStats : public bb::Behaviour {
public:
    int count = 0;

    void Start() override;
    void UpgradePlayer();
};

// Raises a channel when an upgrade is bought (bound to the buy buttons).
class UpgradePowerUp : public bb::Behaviour {
public:
    GameEvent* OnUpgradePowerUp = nullptr;

    void Upgrade();
};

// Gives a buy button the look of what a press would do: `affordableColor` while the purse can pay
// the kind's next step, `unaffordableColor` (greyed) while it cannot or the bar is full. The
// button still takes presses, so a press that cannot be paid still says why.
class BuyButtonLook : public bb::Behaviour {
public:
    bb::Ref<ProgressBar> bar;
    bb::Ref<bb::Image> image;
    bb::Color affordableColor{0.486f, 0.765f, 0.42f, 1.f};
    bb::Color unaffordableColor{0.62f, 0.6f, 0.57f, 0.85f};

    void LateUpdate() override;
    // Whether the next step of the bar's kind can be bought now.
    bool Affordable() const;
};

void RegisterUpgradeShop(bb::TypeRegistry& registry);
