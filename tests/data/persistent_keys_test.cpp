// Persistent keys: key names built from ids, the values read while a key is absent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/persistent_keys.h"
#include "platform/store/store.h"

namespace {

// Each case pairs an id with the exact key text expected: 3 gives "Stars 3" and 12 gives "Stars
// 12", with one space and no padding. Id 0 is covered too, since it must still be written out.
TEST(PersistentKeys, KeysBuiltFromAnIdAreTheFixedTextAndThePlainDecimal) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {keys::StarsKey(3), "Stars 3"},     {keys::StarsKey(0), "Stars 0"},
        {keys::StarsKey(12), "Stars 12"},   {keys::ChicksKey(10), "Chicks 10"},
        {keys::UpgradeKey(0), "Upgrade 0"}, {keys::UpgradeKey(3), "Upgrade 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(PersistentKeys, AbsentKeysReadAsTheirListedDefaults) {
    bb::ScopedStore scoped;
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 0);
    EXPECT_EQ(keys::Read(keys::isNotify), 1);
    EXPECT_FLOAT_EQ(keys::Read(keys::musicVolume), 1.f);
    EXPECT_FLOAT_EQ(keys::Read(keys::SpeedBoost), 0.f);
    EXPECT_EQ(keys::Read(keys::Stars, 4), 0);

    // The write goes through the key and id 4, then the raw store is read under "Stars 4" to pin
    // the stored name. Writing 0 to isNotify, whose default is 1, shows that a stored value wins
    // over the default.
    keys::Write(keys::Stars, 4, 3);
    keys::Write(keys::isNotify, 0);
    EXPECT_EQ(scoped.Get().GetInt("Stars 4"), 3);
    EXPECT_EQ(keys::Read(keys::isNotify), 0);
}

TEST(PersistentKeys, StoredTellsAbsentAndMistypedValuesApart) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    EXPECT_FALSE(keys::Stored(keys::SpeedPrice).has_value());
    // A stored 0 must count as present, so Stored returns 0 here and not an empty optional.
    store.SetInt("SpeedPrice", 0);
    EXPECT_EQ(keys::Stored(keys::SpeedPrice), 0);
    // The float replaces the int under the same name; SpeedPrice is an int key, so it now reads as
    // absent.
    store.SetFloat("SpeedPrice", 2.f);
    EXPECT_FALSE(keys::Stored(keys::SpeedPrice).has_value());
    EXPECT_EQ(keys::Stored(keys::SpeedBoost), std::nullopt);
    store.SetFloat("SpeedBoost", 1.f);
    EXPECT_EQ(keys::Stored(keys::SpeedBoost), 1.f);
}

TEST(PersistentKeys, TheKeyListNamesEveryKeyOnce) {
    std::set<std::string_view> names;
    for (const auto& k : keys::kAllKeys) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
    }
    // Adding or removing a key means changing this count.
    EXPECT_EQ(names.size(), 24u);
    EXPECT_TRUE(names.count("haptics"));
    EXPECT_TRUE(names.count("ForcedsAdsBhv_L"));
    EXPECT_TRUE(names.count("Upgrade "));
}

}  // namespace
