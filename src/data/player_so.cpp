/*
 * Settles which side wins when the player's stats meet the store: the asset seeds the store on the
 * first run, and the store overrides the asset afterwards. SetValues chooses by the FirstTime
 * flag, and Load handles one value at a time on later runs, repairing the store where a value is
 * unusable. Four prices and four boosts are kept this way; playerSpeed and playerRotationSpeed are
 * not stored.
 */
#include "data/player_so.h"

#include <fmt/format.h>

#include "data/persistent_keys.h"
#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"

namespace {

// Loads a stored value into `field`. A key that went missing (or holds another type) keeps the
// asset's value and is stored again, so a damaged store never leaves the player with no health
// or the shop with free upgrades.
template <typename Key, typename T>
void Load(const Key& key, T& field) {
    // Stored tells a missing value from a stored 0, which Read cannot do for these keys because
    // their default is 0 too. A stored 0 is therefore loaded as it stands.
    if (auto stored = keys::Stored(key)) {
        field = *stored;
        return;
    }
    bb::Log::Warning(fmt::format("PlayerSO: stored \"{}\" is missing; keeping {} and storing it",
                                 key.name, field));
    // The key's type selects the int or the float overload of Write.
    keys::Write(key, field);
}

}  // namespace

void PlayerSO::SetValues() {
    // An absent flag also reads as 0, so an empty store takes the seeding branch.
    if (keys::Read(keys::FirstTime) == 0) {
        keys::Write(keys::SpeedPrice, upgradeSpeedPrice);
        keys::Write(keys::ShieldPrice, upgradeShieldPrice);
        keys::Write(keys::PanPrice, upgradeFryingPanPrice);
        keys::Write(keys::HealthPrice, upgradeHealthPrice);
        keys::Write(keys::SpeedBoost, speedBoostTime);
        keys::Write(keys::ShieldBoost, shieldBoostTime);
        keys::Write(keys::PanBoost, fryingPanBoostTime);
        keys::Write(keys::HealthBoost, maxHealth);
        // The flag goes last: if seeding breaks off before this point, the flag is still unset and
        // the next call seeds all the values again.
        keys::Write(keys::FirstTime, 1);
        return;
    }
    // With 200 stored and 100 in the asset, the field becomes 200; with nothing stored it stays
    // 100, and 100 is written.
    Load(keys::SpeedPrice, upgradeSpeedPrice);
    Load(keys::ShieldPrice, upgradeShieldPrice);
    Load(keys::PanPrice, upgradeFryingPanPrice);
    Load(keys::HealthPrice, upgradeHealthPrice);
    Load(keys::SpeedBoost, speedBoostTime);
    Load(keys::ShieldBoost, shieldBoostTime);
    Load(keys::PanBoost, fryingPanBoostTime);
    Load(keys::HealthBoost, maxHealth);
}

void RegisterPlayerSO(bb::TypeRegistry& registry) {
    registry.Class<PlayerSO, bb::DataAsset>("PlayerSO")
        .Field("maxHealth", &PlayerSO::maxHealth)
        .Field("playerSpeed", &PlayerSO::playerSpeed)
        .Field("playerRotationSpeed", &PlayerSO::playerRotationSpeed)
        .Field("upgradeSpeedPrice", &PlayerSO::upgradeSpeedPrice)
        .Field("upgradeFryingPanPrice", &PlayerSO::upgradeFryingPanPrice)
        .Field("upgradeShieldPrice", &PlayerSO::upgradeShieldPrice)
        .Field("upgradeHealthPrice", &PlayerSO::upgradeHealthPrice)
        .Field("speedBoostTime", &PlayerSO::speedBoostTime)
        .Field("shieldBoostTime", &PlayerSO::shieldBoostTime)
        .Field("fryingPanBoostTime", &PlayerSO::fryingPanBoostTime)
        .Operation("SetValues", &PlayerSO::SetValues);
}
