// One player's way through the game's screens, end to end: the main menu, the level cards, a
// level won by the bot, the shop, and the next level, where the bought speed boost lasts longer.
#include <gtest/gtest.h>

#include <string>

#include "apps/brambleby/game_session.h"
#include "autoplay/autoplay_bot.h"
#include "data/persistent_keys.h"
#include "data/player_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "platform/content/asset_database.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_session.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class MetaFlow {
public:
    MetaFlow() : session_(TestSessionOptions()) {
        bb::Result<> opened = session_.Open();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    }
    bb::Runtime& rt() { return session_.runtime(); }
    GameSession& session() { return session_; }
    std::string Scene() { return rt().scenes().activeScene().name(); }

    // Ticks until the active scene is `name` and has run a frame (the loading screen and the
    // fades take several seconds).
    bool RunUntilScene(const std::string& name, float maxSeconds = 20.f) {
        for (float t = 0.f; t < maxSeconds; t += kFrame) {
            rt().Tick(kFrame);
            if (Scene() == name && !rt().scenes().hasPendingLoad()) {
                rt().Tick(kFrame);
                return true;
            }
        }
        return false;
    }
    // Clicks the button at a path from a root object (the object may be inactive on the way).
    static bool Click(const std::string& path) {
        bb::GameObject* go = Find(path);
        bb::Button* b = go ? go->GetComponent<bb::Button>() : nullptr;
        return b && b->Click();
    }
    static bb::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        bb::GameObject* go = bb::FindGameObject(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            bb::Transform* t = go->transform()->Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        return go;
    }
    static std::string TextOf(const std::string& path) {
        bb::GameObject* go = Find(path);
        bb::Text* t = go ? go->GetComponent<bb::Text>() : nullptr;
        return t ? t->text : "<none at " + path + ">";
    }
    // Lets the bot play the loaded level until it is won (or the time is up).
    bool BotWins(std::uint64_t seed, float maxSeconds = 120.f) {
        AutoplayBot bot(seed);
        for (float t = 0.f; t < maxSeconds; t += kFrame) {
            bot.Act(rt(), kFrame);
            rt().Tick(kFrame);
            if (GameManager::instance && GameManager::instance->gameWon)
                return true;
        }
        return false;
    }

private:
    GameSession session_;
};

// Times one speed boost: from the player's OnSpeedBoost to its OffSpeedBoost, in game time.
class BoostTimer {
public:
    explicit BoostTimer(bb::AssetDatabase& assets)
        : on_(Channel(assets, "events/OnSpeedBoost")),
          off_(Channel(assets, "events/OffSpeedBoost")) {
        onList_.AddListener([this](const Void&) { started_ = bb::Time::timeAsDouble(); });
        offList_.AddListener([this](const Void&) {
            if (started_ >= 0.0 && lasted_ < 0.0)
                lasted_ = bb::Time::timeAsDouble() - started_;
        });
        on_->RegisterListener(&onList_);
        off_->RegisterListener(&offList_);
    }
    ~BoostTimer() {
        on_->UnregisterListener(&onList_);
        off_->UnregisterListener(&offList_);
    }
    double lasted() const { return lasted_; }

private:
    static GameEvent* Channel(bb::AssetDatabase& assets, const char* path) {
        return dynamic_cast<GameEvent*>(assets.LoadAsset(path).value());
    }
    GameEvent* on_;
    GameEvent* off_;
    bb::ResponseList<Void> onList_, offList_;
    double started_ = -1.0, lasted_ = -1.0;
};

TEST(MetaFlowTest, MenuCardsWinShopAndTheNextLevelsLongerBoost) {
    MetaFlow f;
    // A player who has reached level 5 with 90 coins in the purse.
    keys::Write(keys::HighestLevelID, 5);
    keys::Write(keys::currency, 90);
    ASSERT_TRUE(f.rt().scenes().LoadScene("MainLevel"));
    ASSERT_TRUE(f.RunUntilScene("MainLevel"));

    // Menu → the level cards.
    ASSERT_TRUE(MetaFlow::Click("Canvas/Seasons/Spring/PlayButton"));
    ASSERT_TRUE(f.RunUntilScene("LevelSelect"));
    EXPECT_TRUE(MetaFlow::Find("Canvas/RowSummer/Card6/Lock")->activeSelf());

    // Card 5 → play; the bot wins it.
    ASSERT_TRUE(MetaFlow::Click("Canvas/RowSummer/Card5"));
    ASSERT_TRUE(f.RunUntilScene("BuildScene"));
    EXPECT_EQ(GameManager::instance->currentLevelId, 5);
    ASSERT_TRUE(f.BotWins(1));
    EXPECT_EQ(keys::Read(keys::HighestLevelID), 6);
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 6);
    const int stars = keys::Read(keys::Stars, 5);
    EXPECT_GE(stars, 1);
    const int coins = keys::Read(keys::currency);
    ASSERT_GE(coins, 100) << "the win pays enough for a first upgrade";

    // Win panel → the level cards: the next card is open and the won one shows its stars.
    f.rt().Tick(kFrame);
    ASSERT_TRUE(MetaFlow::Click("Canvas/WinPanel/LevelsButton"));
    ASSERT_TRUE(f.RunUntilScene("LevelSelect"));
    EXPECT_FALSE(MetaFlow::Find("Canvas/RowSummer/Card6/Lock")->activeSelf());
    EXPECT_TRUE(MetaFlow::Find("Canvas/RowSummer/Card7/Lock")->activeSelf());
    EXPECT_TRUE(MetaFlow::Find("Canvas/RowSummer/Card5/Stats/Stars")->activeSelf());

    // The shop: one speed boost; the price doubles, the bar steps, the purse pays.
    ASSERT_TRUE(MetaFlow::Click("Canvas/ShopButton"));
    ASSERT_TRUE(f.RunUntilScene("ShopScene"));
    EXPECT_EQ(MetaFlow::TextOf("Canvas/RowSpeed/BuyButton/Price"), "100");
    ASSERT_TRUE(MetaFlow::Click("Canvas/RowSpeed/BuyButton"));
    EXPECT_EQ(MetaFlow::TextOf("Canvas/RowSpeed/BuyButton/Price"), "200");
    EXPECT_EQ(keys::Read(keys::currency), coins - 100);
    EXPECT_EQ(keys::Read(keys::SpeedPrice), 200);
    EXPECT_FLOAT_EQ(keys::Read(keys::SpeedBoost), 5.5f);
    EXPECT_EQ(keys::Read(keys::Upgrade, 1), 1);

    // Back to the cards and into level 6, where the speed boost now lasts 5.5 s.
    ASSERT_TRUE(MetaFlow::Click("Canvas/LevelsButton"));
    ASSERT_TRUE(f.RunUntilScene("LevelSelect"));
    ASSERT_TRUE(MetaFlow::Click("Canvas/RowSummer/Card6"));
    ASSERT_TRUE(f.RunUntilScene("BuildScene"));
    EXPECT_EQ(GameManager::instance->currentLevelId, 6);
    BoostTimer boost(f.session().assets());
    ASSERT_TRUE(f.BotWins(1));
    ASSERT_GT(boost.lasted(), 0.0) << "the bot took the speed boost";
    EXPECT_NEAR(boost.lasted(), 5.5, 0.05);
}

// The Haptics switch of the settings panel: on at first, off after a tap on it, and still off
// when the menu opens again.
TEST(MetaFlowTest, HapticsSwitchInTheSettingsIsRemembered) {
    MetaFlow f;
    const std::string row = "Canvas/SettingsPanel/Card/HapticsRow/";
    ASSERT_TRUE(f.rt().scenes().LoadScene("MainLevel"));
    ASSERT_TRUE(f.RunUntilScene("MainLevel"));
    ASSERT_TRUE(MetaFlow::Click("Canvas/SettingsButton"));
    f.rt().Tick(kFrame);
    EXPECT_EQ(keys::Stored(keys::haptics), 1) << "created on when absent";
    EXPECT_TRUE(MetaFlow::Find(row + "OnButton")->activeInHierarchy());
    EXPECT_FALSE(MetaFlow::Find(row + "OffButton")->activeSelf());
    ASSERT_TRUE(MetaFlow::Click(row + "OnButton"));
    EXPECT_EQ(keys::Read(keys::haptics), 0);
    EXPECT_FALSE(MetaFlow::Find(row + "OnButton")->activeSelf());
    EXPECT_TRUE(MetaFlow::Find(row + "OffButton")->activeSelf());

    ASSERT_TRUE(f.rt().scenes().LoadScene("MainLevel"));
    ASSERT_TRUE(f.RunUntilScene("MainLevel"));
    EXPECT_TRUE(MetaFlow::Find(row + "OffButton")->activeSelf()) << "off after the menu reopened";
    ASSERT_TRUE(MetaFlow::Click("Canvas/SettingsButton"));
    f.rt().Tick(kFrame);
    ASSERT_TRUE(MetaFlow::Click(row + "OffButton"));
    EXPECT_EQ(keys::Read(keys::haptics), 1);
}

}  // namespace
