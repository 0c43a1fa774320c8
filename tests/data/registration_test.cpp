// Registration: designers reach the data assets' fields and operations by name.
#include <gtest/gtest.h>

#include <memory>

#include "data/currency_so.h"
#include "data/data_types.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "data/suction_device_so.h"
#include "data/tutorial_so.h"
#include "platform/content/texture.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"

namespace {

// Reaches the data assets the way content does, through a type registry: objects are created from
// a type name, then fields are set and operations called by text. SetUp registers the core types
// and the data types in a fresh registry for each test, and the scoped store catches what the
// operations write. The tests read results back through the C++ members or the store, which proves
// that a name is bound to the right member. Refused values are checked through the returned
// result.
class DataRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        bb::RegisterCoreTypes(registry);
        RegisterDataTypes(registry);
    }

    // Hands ownership to the caller as the concrete type. The result is null when creation failed
    // or the object is not a T, so each test asserts on it before use.
    template <typename T>
    std::unique_ptr<T> Create(const char* type) {
        auto made = registry.CreateAsset(type);
        EXPECT_TRUE(made.ok()) << type;
        return made.ok() ? std::unique_ptr<T>(dynamic_cast<T*>(made.value().release())) : nullptr;
    }

    bb::TypeRegistry registry;
    bb::ScopedStore store;
};

TEST_F(DataRegistration, PurseOperationsAreCallableByNameAndStoreAtOnce) {
    auto purse = Create<CurrencySO>("CurrencySO");
    ASSERT_TRUE(purse);
    // Setting the field by name leaves the store alone; the calls do the storing: 10 + 5 = 15,
    // then 15 - 3 = 12.
    ASSERT_TRUE(registry.SetField(*purse, "playerCurrency", 10).ok());
    ASSERT_TRUE(registry.Call(*purse, "AddCoins", 5).ok());
    EXPECT_EQ(store.Get().GetInt("currency"), 15);
    ASSERT_TRUE(registry.Call(*purse, "SubtractCoins", 3).ok());
    EXPECT_EQ(purse->playerCurrency, 12);
    // Text for an int parameter comes back as a failed result, not as a call with some converted
    // number.
    EXPECT_FALSE(registry.Call(*purse, "AddCoins", "five").ok());
}

TEST_F(DataRegistration, PlayerStatsAreSetByNameInTheirDeclaredOrder) {
    auto player = Create<PlayerSO>("PlayerSO");
    ASSERT_TRUE(player);
    ASSERT_TRUE(registry.SetField(*player, "maxHealth", 3).ok());  // an int literal for a float
    ASSERT_TRUE(registry.SetField(*player, "upgradeSpeedPrice", 100).ok());
    // Conversion works one way: an int is taken for a float field, but 1.5 is refused for an int
    // field. The 100 found in the store below shows that the refused value did not touch the
    // field.
    EXPECT_FALSE(registry.SetField(*player, "upgradeSpeedPrice", 1.5f).ok());
    ASSERT_TRUE(registry.Call(*player, "SetValues").ok());
    EXPECT_FLOAT_EQ(store.Get().GetFloat("HealthBoost"), 3.f);
    EXPECT_EQ(store.Get().GetInt("SpeedPrice"), 100);

    const bb::TypeInfo* info = registry.Find("PlayerSO");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsA("DataAsset"));
    std::vector<std::string> names;
    // Fields() is compared as a sequence, so adding, renaming or reordering a registered field
    // means changing the expected list too.
    for (const auto* f : info->Fields()) names.push_back(f->name);
    const std::vector<std::string> expected = {
        "maxHealth",          "playerSpeed",           "playerRotationSpeed",
        "upgradeSpeedPrice",  "upgradeFryingPanPrice", "upgradeShieldPrice",
        "upgradeHealthPrice", "speedBoostTime",        "shieldBoostTime",
        "fryingPanBoostTime"};
    EXPECT_EQ(names, expected);
}

TEST_F(DataRegistration, SuctionDeviceFieldsByName) {
    auto device = Create<SuctionDeviceSO>("SuctionDeviceSO");
    ASSERT_TRUE(device);
    ASSERT_TRUE(registry.SetField(*device, "deviceCapacity", 10).ok());
    ASSERT_TRUE(registry.SetField(*device, "offloadRate", 2).ok());
    ASSERT_TRUE(registry.SetField(*device, "pickUpRate", 1).ok());
    EXPECT_EQ(device->deviceCapacity, 10);
    EXPECT_EQ(device->offloadRate, 2);
    EXPECT_EQ(device->pickUpRate, 1);
    // Names must match exactly; a shortened one is an error and is not matched to deviceCapacity.
    EXPECT_FALSE(registry.SetField(*device, "capacity", 10).ok());
}

TEST_F(DataRegistration, LevelReferencesOnlyAcceptTheirKindAndInstructionsAreBindable) {
    auto level = Create<LevelSO>("LevelSO");
    ASSERT_TRUE(level);
    // The level holds just the address of this local texture, as the pointer comparison below
    // shows.
    bb::Texture map(4, 4);
    auto purse = Create<CurrencySO>("CurrencySO");
    ASSERT_TRUE(registry.SetField(*level, "map", bb::Value(&map)).ok());
    EXPECT_EQ(level->map, &map);
    // A purse is an asset but the wrong kind for this field: the set fails and the reference stays
    // null.
    EXPECT_FALSE(registry.SetField(*level, "topLayer", bb::Value(purse.get())).ok());
    EXPECT_EQ(level->topLayer, nullptr);
    ASSERT_TRUE(registry.SetField(*level, "levelPosition", bb::Vector3{1.f, 0.f, 2.f}).ok());
    EXPECT_EQ(level->levelPosition, (bb::Vector3{1.f, 0.f, 2.f}));

    ASSERT_TRUE(registry.SetField(*level, "chickCount", 5).ok());
    ASSERT_TRUE(registry.Call(*level, "SendInstructions").ok());
    auto text = registry.GetField(*level, "levelInstructions");
    // Checked first because the value may be read only from a successful result.
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text.value().AsString(), "Place all  5 chicks into the coop");
    EXPECT_TRUE(registry.Call(*level, "UnlockLevel").ok());
    EXPECT_FALSE(level->isUnlocked);
}

TEST_F(DataRegistration, EveryDataTypeIsRegisteredAsAnAssetOrARecord) {
    // Asset types can be created by name. ConversationBlock is a record instead: it lives by value
    // inside a TutorialSO's conversations.
    for (const char* name : {"LevelSO", "PlayerSO", "CurrencySO", "SuctionDeviceSO", "EggBasketSO",
                             "CollectibleSO", "UpgradeSO", "TutorialSO"}) {
        const bb::TypeInfo* info = registry.Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->category(), bb::TypeCategory::Asset) << name;
        EXPECT_TRUE(info->canCreate()) << name;
    }
    const bb::TypeInfo* block = registry.Find("ConversationBlock");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->category(), bb::TypeCategory::Record);
}

// Conversations set by name start from a block's own defaults for the fields they leave out.
TEST_F(DataRegistration, ConversationsSetByNameKeepTheBlockDefaults) {
    auto tutorial = Create<TutorialSO>("TutorialSO");
    ASSERT_TRUE(tutorial);
    // The record names two fields on purpose. Index 1 differs from the default 0, so it proves the
    // given value arrived, while randomiseText, probability and the event are left to the
    // defaults.
    bb::ValueRecord block{
        {"tutorialInstructions", bb::ValueList{bb::Value("one"), bb::Value("two")}},
        {"currentIndex", 1}};
    ASSERT_TRUE(
        registry.SetField(*tutorial, "conversations", bb::ValueList{bb::Value(block)}).ok());
    ASSERT_EQ(tutorial->conversations.size(), 1u);
    const ConversationBlock& b = tutorial->conversations[0];
    EXPECT_EQ(b.currentIndex, 1);
    EXPECT_TRUE(b.randomiseText);
    EXPECT_FLOAT_EQ(b.probability, 1.f);
    EXPECT_EQ(b.eventToBeTriggered, nullptr);
    EXPECT_EQ(b.tutorialInstructions, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
