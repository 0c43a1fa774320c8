// Persistent keys: every key the game keeps in the store, with its type and its value when absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keys {

// A key holding an int (flags are the ints 0 and 1), and what a reader gets while it is absent.
struct IntKey {
    std::string_view name;
    int whenAbsent = 0;
};

// A key holding a float, and what a reader gets while it is absent.
struct FloatKey {
    std::string_view name;
    float whenAbsent = 0.f;
};

// A family of int keys made of a fixed text and an id: "Stars " + 3 is "Stars 3".
struct IntKeyFamily {
    std::string_view prefix;
    int whenAbsent = 0;
    // The key of one id: the fixed text followed by the id in plain decimal.
    std::string For(int id) const { return std::string(prefix) + std::to_string(id); }
};

// Progress.
inline constexpr IntKey CurrentLevelID{"CurrentLevelID", 0};  // the level the next play scene opens
inline constexpr IntKey HighestLevelID{"HighestLevelID", 0};  // levels up to this id are unlocked
inline constexpr IntKeyFamily Stars{"Stars ", 0};             // best stars (0-3) of a level id
inline constexpr IntKeyFamily Chicks{"Chicks ", 0};           // most chicks caught in one win

// Coins.
inline constexpr IntKey currency{"currency", 0};

// Player stats and shop. Upgrade ids: 0 frying pan, 1 speed, 2 shield, 3 health.
inline constexpr IntKey FirstTime{"FirstTime", 0};  // 1 once the stats have been seeded
inline constexpr IntKey SpeedPrice{"SpeedPrice", 0};
inline constexpr IntKey ShieldPrice{"ShieldPrice", 0};
inline constexpr IntKey PanPrice{"PanPrice", 0};
inline constexpr IntKey HealthPrice{"HealthPrice", 0};
inline constexpr FloatKey SpeedBoost{"SpeedBoost", 0.f};    // seconds
inline constexpr FloatKey ShieldBoost{"ShieldBoost", 0.f};  // seconds
inline constexpr FloatKey PanBoost{"PanBoost", 0.f};
inline constexpr FloatKey HealthBoost{"HealthBoost", 0.f};  // the maximum health
inline constexpr IntKeyFamily Upgrade{"Upgrade ", 0};       // tier 0-6 of an upgrade id
inline constexpr IntKey UpgradeCount{"UpgradeCount", 0};

// Front end.
inline constexpr IntKey SceneIndex{"SceneIndex", 0};  // the scene the loading screen opens next
inline constexpr IntKey muted{"muted", 0};            // stored by the options menu when absent
inline constexpr FloatKey musicVolume{"musicVolume",
                                      1.f};       // stored by the volume widget when absent
inline constexpr IntKey isNotify{"isNotify", 1};  // notifications on unless switched off
inline constexpr IntKey haptics{"haptics", 1};    // short buzzes on hits, losses and wins
inline constexpr IntKey IsON{"IsON", 0};          // written (always 1) by the toggle button
inline constexpr IntKey FirstTimeFarm{"FirstTimeFarm", 0};  // the farm tutorial pop-up was shown

// Ads.
inline constexpr IntKey ForcedsAdsBhv_L{"ForcedsAdsBhv_L", 0};  // the forced-ad schedule's counter

// Keys built from an id.
inline std::string StarsKey(int levelId) {
    return Stars.For(levelId);
}
inline std::string ChicksKey(int levelId) {
    return Chicks.For(levelId);
}
inline std::string UpgradeKey(int upgradeId) {
    return Upgrade.For(upgradeId);
}

// Reads and writes through the process-wide store (bb::Store::Current()).
int Read(const IntKey& key);
float Read(const FloatKey& key);
int Read(const IntKeyFamily& family, int id);
// The stored int of a family member held to [lo, hi]: a value outside it (only a damaged or
// edited store holds one) is logged as a warning and read as the nearest bound.
int ReadWithin(const IntKeyFamily& family, int id, int lo, int hi);
void Write(const IntKey& key, int value);
void Write(const FloatKey& key, float value);
void Write(const IntKeyFamily& family, int id, int value);
bool Has(const IntKey& key);
bool Has(const FloatKey& key);
// The stored value, or nothing when the key is absent or holds a value of another type.
std::optional<int> Stored(const IntKey& key);
std::optional<float> Stored(const FloatKey& key);

// The game as on a first launch, without a restart: every stored key erased and every data asset
// back to its designer values (else the next shop visit would seed the store with the upgraded
// values the player data still holds).
void EraseProgress();

// One row of the key list.
enum class KeyType { Int, Float };
struct KeyInfo {
    std::string_view name;  // the whole key, or the fixed text of a key family ("Stars ")
    KeyType type;
    float whenAbsent;
    bool perId;  // the key is `name` followed by an id

    constexpr KeyInfo(const IntKey& k)
        : name(k.name), type(KeyType::Int), whenAbsent(float(k.whenAbsent)), perId(false) {}
    constexpr KeyInfo(const FloatKey& k)
        : name(k.name), type(KeyType::Float), whenAbsent(k.whenAbsent), perId(false) {}
    constexpr KeyInfo(const IntKeyFamily& k)
        : name(k.prefix), type(KeyType::Int), whenAbsent(float(k.whenAbsent)), perId(true) {}
};

// Every key the game uses.
inline constexpr KeyInfo kAllKeys[] = {
    CurrentLevelID, HighestLevelID, Stars,    Chicks,        currency,        FirstTime,
    SpeedPrice,     ShieldPrice,    PanPrice, HealthPrice,   SpeedBoost,      ShieldBoost,
    PanBoost,       HealthBoost,    Upgrade,  UpgradeCount,  SceneIndex,      muted,
    musicVolume,    isNotify,       IsON,     FirstTimeFarm, ForcedsAdsBhv_L, haptics,
};

}  // namespace keys
