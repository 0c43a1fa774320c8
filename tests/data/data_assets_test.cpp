// Data assets: player stats seeding, the coin purse, conversations and level instructions.
#include <gtest/gtest.h>

#include <limits>

#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "data/tutorial_so.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

// Calls the data assets' methods directly and compares their fields with what reaches the store.
// The player tests share the values set here; the eight that get stored are all different, so a
// value written under the wrong key shows up as a wrong number. Each test that touches the store
// opens its own bb::ScopedStore before the first such call, and a restart is played by a second
// asset object that meets the store the first one left. The conversation and level tests need no
// store.
void SetDesignerValues(PlayerSO& p) {
    p.maxHealth = 3.f;
    p.playerSpeed = 6.f;
    p.playerRotationSpeed = 720.f;
    p.upgradeSpeedPrice = 100;
    p.upgradeFryingPanPrice = 120;
    p.upgradeShieldPrice = 140;
    p.upgradeHealthPrice = 160;
    p.speedBoostTime = 5.f;
    p.shieldBoostTime = 6.f;
    p.fryingPanBoostTime = 7.f;
}

TEST(PlayerSOSetValues, FreshStoreIsSeededFromTheAssetWhichStaysUnchanged) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    PlayerSO p;
    SetDesignerValues(p);
    p.SetValues();

    EXPECT_EQ(store.GetInt("FirstTime"), 1);
    EXPECT_EQ(store.GetInt("SpeedPrice"), 100);
    EXPECT_EQ(store.GetInt("PanPrice"), 120);
    EXPECT_EQ(store.GetInt("ShieldPrice"), 140);
    EXPECT_EQ(store.GetInt("HealthPrice"), 160);
    EXPECT_FLOAT_EQ(store.GetFloat("SpeedBoost"), 5.f);
    EXPECT_FLOAT_EQ(store.GetFloat("ShieldBoost"), 6.f);
    EXPECT_FLOAT_EQ(store.GetFloat("PanBoost"), 7.f);
    // maxHealth is stored as HealthBoost, next to the three boost times.
    EXPECT_FLOAT_EQ(store.GetFloat("HealthBoost"), 3.f);
    // Nine entries are the FirstTime flag, four prices and four floats. A new stored stat has to
    // raise this number.
    EXPECT_EQ(store.Entries().size(), 9u);  // nothing else is written

    EXPECT_EQ(p.upgradeSpeedPrice, 100);
    EXPECT_FLOAT_EQ(p.maxHealth, 3.f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 6.f);
}

// A later run starts again from the designer values; the shop's purchases come from the store.
TEST(PlayerSOSetValues, LaterRunLoadsThePurchasesBackIntoTheAsset) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    {
        // The first asset is gone before the second exists, so the store alone can carry values
        // from one run to the next.
        PlayerSO firstRun;
        SetDesignerValues(firstRun);
        firstRun.SetValues();
    }
    // One speed and one health purchase, as the shop stores them.
    store.SetInt("SpeedPrice", 200);
    // Purchased values differ from the designer's 100 and 5, so an asset that kept its own numbers
    // would fail below.
    store.SetFloat("SpeedBoost", 5.5f);
    store.SetInt("HealthPrice", 320);
    store.SetFloat("HealthBoost", 3.5f);

    PlayerSO p;
    SetDesignerValues(p);
    p.SetValues();
    EXPECT_EQ(p.upgradeSpeedPrice, 200);
    EXPECT_FLOAT_EQ(p.speedBoostTime, 5.5f);
    EXPECT_EQ(p.upgradeHealthPrice, 320);
    EXPECT_FLOAT_EQ(p.maxHealth, 3.5f);
    // Stats without a purchase load back what the first run seeded, here the same 120 and 6.
    EXPECT_EQ(p.upgradeFryingPanPrice, 120);
    EXPECT_FLOAT_EQ(p.shieldBoostTime, 6.f);
    EXPECT_FLOAT_EQ(p.playerSpeed, 6.f);  // not a stored stat
    EXPECT_EQ(store.GetInt("FirstTime"), 1);
}

TEST(PlayerSOSetValues, SeedsAgainAfterTheStoreWasErased) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    PlayerSO p;
    SetDesignerValues(p);
    p.SetValues();
    store.SetInt("SpeedPrice", 800);
    // FirstTime goes with the other keys, so the next SetValues seeds again instead of loading the
    // 800.
    store.DeleteAll();

    p.upgradeSpeedPrice = 150;  // the asset's run-time value is what gets seeded
    p.SetValues();
    EXPECT_EQ(store.GetInt("SpeedPrice"), 150);
    EXPECT_EQ(p.upgradeSpeedPrice, 150);
    EXPECT_EQ(store.GetInt("FirstTime"), 1);
}

// A seeded store that lost a key (or holds it with another type) must not hand out zero health
// or free upgrades: the asset keeps its value, which is stored again.
TEST(PlayerSOSetValues, MissingOrMistypedStoredValueKeepsTheAssetValueAndRepairsTheKey) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    {
        PlayerSO firstRun;
        SetDesignerValues(firstRun);
        firstRun.SetValues();
    }
    // Three states side by side: an absent key, a key holding text where an int belongs, and a
    // sound value of 6.5 that must still win over the asset's 6.
    store.DeleteKey("HealthBoost");
    store.SetString("SpeedPrice", "lots");
    store.SetFloat("ShieldBoost", 6.5f);

    // The capture has to be open before SetValues, which logs the name of each key it repairs.
    bb::LogCapture log;
    PlayerSO p;
    SetDesignerValues(p);
    p.SetValues();
    EXPECT_FLOAT_EQ(p.maxHealth, 3.f);
    EXPECT_EQ(p.upgradeSpeedPrice, 100);
    EXPECT_FLOAT_EQ(p.shieldBoostTime, 6.5f);
    EXPECT_FLOAT_EQ(store.GetFloat("HealthBoost"), 3.f);
    EXPECT_EQ(store.GetInt("SpeedPrice"), 100);
    EXPECT_TRUE(log.Contains("HealthBoost"));
    EXPECT_TRUE(log.Contains("SpeedPrice"));
}

TEST(CurrencySO, EveryChangeIsStoredAtOnce) {
    bb::ScopedStore scoped;
    auto& store = scoped.Get();
    CurrencySO purse;
    // Setting the field writes nothing to the store; AddCoins then stores the sum, 10 + 5 = 15.
    purse.playerCurrency = 10;
    purse.AddCoins(5);
    EXPECT_EQ(purse.playerCurrency, 15);
    EXPECT_EQ(store.GetInt("currency"), 15);

    // 15 - 20 gives -5, and the negative balance is stored like any other.
    purse.SubtractCoins(20);  // no lower limit
    EXPECT_EQ(purse.playerCurrency, -5);
    EXPECT_EQ(store.GetInt("currency"), -5);

    CurrencySO nextRun;
    // CurrencyInitializer overwrites the field, so the 99 is lost in favour of the stored -5.
    nextRun.playerCurrency = 99;
    nextRun.CurrencyInitializer();
    EXPECT_EQ(nextRun.playerCurrency, -5);
}

// An absent balance reads as 0 and replaces the 42: the asset's own number is no starting balance.
TEST(CurrencySO, InitializerReadsZeroFromAFreshStore) {
    bb::ScopedStore scoped;
    CurrencySO purse;
    purse.playerCurrency = 42;
    purse.CurrencyInitializer();
    EXPECT_EQ(purse.playerCurrency, 0);
}

TEST(CurrencySO, BalanceStopsAtTheIntLimitsInsteadOfOverflowing) {
    bb::ScopedStore scoped;
    CurrencySO purse;
    // One below the maximum, so adding 1000 would pass it; the clamped result is also what gets
    // stored.
    purse.playerCurrency = std::numeric_limits<int>::max() - 1;
    purse.AddCoins(1000);
    EXPECT_EQ(purse.playerCurrency, std::numeric_limits<int>::max());
    EXPECT_EQ(scoped.Get().GetInt("currency"), std::numeric_limits<int>::max());

    purse.playerCurrency = std::numeric_limits<int>::min() + 1;
    purse.SubtractCoins(1000);
    EXPECT_EQ(purse.playerCurrency, std::numeric_limits<int>::min());
}

// TrackIndex moves to the next line and returns true on the step that lands on 0 again. With three
// lines the index runs 1, 2, 0, 1 and just the third call reports a wrap.
TEST(ConversationBlock, TrackIndexWrapsAfterTheLastLine) {
    ConversationBlock block;
    block.tutorialInstructions = {"a", "b", "c"};
    const bool expectedWrap[] = {false, false, true, false};
    const int expectedIndex[] = {1, 2, 0, 1};
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(block.TrackIndex(), expectedWrap[step]) << "step " << step;
        EXPECT_EQ(block.currentIndex, expectedIndex[step]) << "step " << step;
    }
}

TEST(ConversationBlock, DefaultsAndEmptyConversation) {
    ConversationBlock block;
    EXPECT_TRUE(block.randomiseText);
    EXPECT_FLOAT_EQ(block.probability, 1.f);
    EXPECT_EQ(block.currentIndex, 0);
    EXPECT_TRUE(block.TrackIndex());  // no lines: every step wraps
    EXPECT_EQ(block.currentIndex, 0);
}

TEST(LevelSO, SendInstructionsPutsTheChickCountBetweenTheTwoLiterals) {
    LevelSO level;
    level.chickCount = 7;
    level.SendInstructions();
    EXPECT_EQ(level.levelInstructions, "Place all  7 chicks into the coop");
    // A second call rebuilds the text from the new count; nothing of the first text remains.
    level.chickCount = 12;
    level.SendInstructions();
    EXPECT_EQ(level.levelInstructions, "Place all  12 chicks into the coop");
}

}  // namespace
