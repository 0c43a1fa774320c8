// The data assets shipped in content/ load with their designer values.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/currency_so.h"
#include "data/data_types.h"
#include "data/egg_basket_so.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "data/seasons_so.h"
#include "data/suction_device_so.h"
#include "data/tutorial_so.h"
#include "frontend/game_types.h"
#include "platform/content/asset_database.h"
#include "platform/reflect/type_registry.h"

namespace {

class ShippedAssets : public ::testing::Test {
protected:
    ShippedAssets() : db(std::filesystem::path(BB_SOURCE_DIR) / "content", registry) {
        RegisterAllTypes(registry);  // the tutorial reaches the seasons' scenery templates
    }

    template <typename T>
    T* Load(const char* path) {
        auto loaded = db.Load<T>(path);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error());
        return loaded.ok() ? loaded.value() : nullptr;
    }

    // Must stay above db: members are built in declaration order, and db receives the registry in
    // its constructor.
    bb::TypeRegistry registry;
    bb::AssetDatabase db;
};

TEST_F(ShippedAssets, PlayerAssetsLoad) {
    PlayerSO* player = Load<PlayerSO>("player/PlayerSO");
    ASSERT_TRUE(player);
    EXPECT_GT(player->maxHealth, 0.f);
    EXPECT_GT(player->playerSpeed, 0.f);
    // Six doublings of each price must stay inside an int.
    for (int price : {player->upgradeSpeedPrice, player->upgradeFryingPanPrice,
                      player->upgradeShieldPrice, player->upgradeHealthPrice}) {
        EXPECT_GT(price, 0);
        // Shifting by 6 multiplies by 64, so 100 becomes 6400 and the largest price that passes is
        // 33554431. The shift is done in long long so that the check itself cannot overflow.
        EXPECT_LT(static_cast<long long>(price) << 6, 1LL << 31);
    }
    // The hen wakes after at most 10 s whatever the pan's value; keep the upgrades meaningful.
    EXPECT_LE(player->fryingPanBoostTime + 6 * 0.5f, 10.f);

    SuctionDeviceSO* device = Load<SuctionDeviceSO>("player/SuctionDeviceSO");
    ASSERT_TRUE(device);
    EXPECT_GT(device->deviceCapacity, 0);
    EXPECT_GT(device->offloadRate, 0);
    EXPECT_TRUE(Load<CurrencySO>("player/CurrencySO"));
    EXPECT_TRUE(Load<EggBasketSO>("player/EggBasketSO"));
}

TEST_F(ShippedAssets, TutorialHasALineAtEveryBlocksCurrentIndex) {
    TutorialSO* tutorial = Load<TutorialSO>("tutorial/TutorialSO");
    ASSERT_TRUE(tutorial);
    // One block for every level of the seasons list, gathered from the levels' own folders.
    SeasonsSO* seasons = Load<SeasonsSO>("seasons");
    ASSERT_TRUE(seasons);
    const std::vector<LevelSO*> levels = seasons->Levels();
    ASSERT_EQ(tutorial->conversations.size(), levels.size());
    ASSERT_GE(levels.size(), 16u);
    EXPECT_EQ(tutorial->conversations[3].tutorialInstructions,
              levels[3]->tutorial.tutorialInstructions);
    for (const ConversationBlock& block : tutorial->conversations) {
        ASSERT_GE(block.currentIndex, 0);
        ASSERT_LT(block.currentIndex, static_cast<int>(block.tutorialInstructions.size()));
        EXPECT_FALSE(block.tutorialInstructions[block.currentIndex].empty());
    }
}

}  // namespace
