// The upgrade shop on the shipped ShopScene: prices, purchases, the tier bars, the pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <variant>

#include "data/currency_so.h"
#include "data/persistent_keys.h"
#include "data/player_so.h"
#include "events/game_event.h"
#include "frontend/dev_mode.h"
#include "menu_scene.h"
#include "metagame/upgrade.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/ui_painter.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "support/kill_points.h"

namespace {

// The tests below drive the shipped ShopScene through MenuScene. A seed callback fills the store,
// buttons are pressed by their path in the scene, and the results are read back from three places:
// the store keys, the drawn texts and bars, and the player asset that the shop holds. The store is
// the shared state, so the seed decides whether the shop sees a first visit or a later one, with
// FirstTime as the switch. Later tests add development keys, a purchase cut off between writes,
// and colours sampled from an offscreen picture.
Upgrade& Shop() {
    return *MenuScene::Object("Shop").GetComponent<Upgrade>();
}

// The recipes of the effects playing now (the music aside).
std::multiset<std::string> Heard() {
    // A multiset keeps duplicates, so a sound that plays twice for one press fails the comparison
    // as surely as a missing one.
    std::multiset<std::string> heard;
    for (bb::AudioSource* s : bb::FindObjectsOfType<bb::AudioSource>())
        if (s->isPlaying() && s->clip && s->gameObject()->name() == "Sound")
            heard.insert(s->clip->synth());
    return heard;
}

TEST(ShopTest, FreshInstallShowsTheDesignerPricesAndAnExactBalanceBuysDownToZero) {
    // 100 coins is exactly the first speed price, the edge where a purchase must still go through
    // and leave 0.
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 100); });
    // The seed writes only the coins, so this flag and the prices below come from the shop's own
    // first-visit setup.
    EXPECT_EQ(keys::Read(keys::FirstTime), 1);
    EXPECT_EQ(keys::Read(keys::SpeedPrice), 100);
    EXPECT_EQ(keys::Read(keys::HealthPrice), 150);
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/BuyButton/Price"), "100");
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowHealth/BuyButton/Price"), "150");
    // A step adds 0.5 to the boost, and the label shows that gain relative to the current value:
    // 0.5 / 5 = 10%. After the purchase it is 0.5 / 5.5, about 9%.
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/Percent"), "+10%");
    EXPECT_EQ(MenuScene::TextOf("Canvas/CoinBadge/CoinText"), "100");

    ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
    EXPECT_EQ(Heard(), (std::multiset<std::string>{"click", "purchase"})) << "the till rings";
    EXPECT_EQ(keys::Read(keys::currency), 0);
    EXPECT_EQ(MenuScene::TextOf("Canvas/CoinBadge/CoinText"), "0");
    EXPECT_EQ(keys::Read(keys::SpeedPrice), 200);
    EXPECT_FLOAT_EQ(keys::Read(keys::SpeedBoost), 5.5f);
    // The new boost has to reach the player asset as well as the store, since the two are separate
    // copies of the value.
    EXPECT_FLOAT_EQ(Shop().player->speedBoostTime, 5.5f);
    EXPECT_EQ(keys::Read(keys::Upgrade, 1), 1);
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/BuyButton/Price"), "200");
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/Percent"), "+9%");
    // The bar counts steps bought, not a fraction, so one purchase reads 1.
    EXPECT_FLOAT_EQ(MenuScene::Object("Canvas/RowSpeed/Bar").GetComponent<bb::Slider>()->value(),
                    1.f);
}

TEST(ShopTest, ShortOfCoinsShowsTheWarningAndChangesNothing) {
    // One coin below the shield price of 100, the nearest balance that must be refused.
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 99); });
    EXPECT_FALSE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf());
    ASSERT_TRUE(MenuScene::Click("Canvas/RowShield/BuyButton"));
    EXPECT_EQ(Heard(), (std::multiset<std::string>{"click", "refuse"}));
    EXPECT_TRUE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf());
    EXPECT_EQ(keys::Read(keys::currency), 99);
    EXPECT_EQ(keys::Read(keys::ShieldPrice), 100);
    EXPECT_EQ(keys::Read(keys::Upgrade, 2), 0);
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowShield/BuyButton/Price"), "100");
    // Just over the two seconds for which the warning stays up.
    s.Run(2.1f);
    EXPECT_FALSE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf()) << "gone after 2 s";
}

TEST(ShopTest, SixPurchasesFillTheBarAndTheSeventhPressIsRefusedForFree) {
    // Far more than six steps cost, so the seventh press can only be refused because the tier is
    // full.
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 20000); });
    for (int press = 1; press <= 7; ++press) {
        ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
        s.Tick();  // each press in a frame of its own, as a player presses
    }
    EXPECT_EQ(keys::Read(keys::Upgrade, 1), 6);
    // The price doubles with each step: 100, 200, 400, 800, 1600, 3200, which adds up to 6300
    // spent. The stored price ends at 6400 although that step can't be bought. The boost goes from
    // 5 to 5 + 6 × 0.5 = 8.
    EXPECT_EQ(keys::Read(keys::SpeedPrice), 6400);
    EXPECT_FLOAT_EQ(keys::Read(keys::SpeedBoost), 8.f);
    EXPECT_EQ(keys::Read(keys::currency), 20000 - 6300);
    EXPECT_FLOAT_EQ(MenuScene::Object("Canvas/RowSpeed/Bar").GetComponent<bb::Slider>()->value(),
                    6.f);
    // The warning is about coins, so a press refused for a full bar must not raise it.
    EXPECT_FALSE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf());
}

// Several fingers in the frame that fills the bar: one press, one step, one purchase.
TEST(ShopTest, PressesInTheFrameThatFillsTheBarBuyOnlyTheLastStep) {
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 100000); });
    // Five steps in frames of their own cost 3100 and leave one step, priced 3200.
    for (int press = 0; press < 5; ++press) {
        ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
        s.Tick();
    }
    // No tick between these presses, so all four land in one frame. The balance could pay for
    // more, so only the tier limit can stop a second purchase.
    for (int finger = 0; finger < 4; ++finger)
        ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
    s.Tick();
    EXPECT_EQ(keys::Read(keys::Upgrade, 1), 6);
    EXPECT_EQ(keys::Read(keys::SpeedPrice), 6400);
    EXPECT_FLOAT_EQ(keys::Read(keys::SpeedBoost), 8.f);
    EXPECT_EQ(keys::Read(keys::currency), 100000 - 6300);
}

// Numbers of any width keep to one line in their place: a price, a percentage or a coin badge
// that is too wide shrinks to fit, it never wraps ("214748/3647").
TEST(ShopTest, NumbersOfAnyWidthKeepToOneLine) {
    // FirstTime is set so that the shop takes these values as a later visit and doesn't replace
    // them with its starting prices.
    const auto seed = [] {
        keys::Write(keys::FirstTime, 1);
        keys::Write(keys::currency, std::numeric_limits<int>::max());
        for (const keys::IntKey& price :
             {keys::SpeedPrice, keys::ShieldPrice, keys::PanPrice, keys::HealthPrice})
            keys::Write(price, 1073741824);
        // The label divides the 0.5 step by the value: 0.5 / 0.001 = 500, which reads as 50000
        // percent.
        for (const keys::FloatKey& value :
             {keys::SpeedBoost, keys::ShieldBoost, keys::PanBoost, keys::HealthBoost})
            keys::Write(value, 0.001f);  // "+50000%"
    };
    const struct {
        const char* scene;
        std::vector<const char*> numbers;
    } screens[] = {
        {"ShopScene",
         {"Canvas/CoinBadge/CoinText", "Canvas/RowSpeed/BuyButton/Price", "Canvas/RowSpeed/Percent",
          "Canvas/RowHealth/BuyButton/Price", "Canvas/RowHealth/Percent"}},
        {"MainLevel", {"Canvas/Coins/Amount"}},
    };
    for (const auto& screen : screens) {
        MenuScene s(screen.scene, seed);
        bb::UiPainter painter;
        if (!painter.fontsReady())
            GTEST_SKIP() << "no interface fonts";
        // Gathers over the whole screen whether at least one number had to shrink. Without it the
        // line counts could pass simply because everything fitted at its set size.
        bool shrunk = false;
        for (const char* path : screen.numbers) {
            SCOPED_TRACE(path);
            const bb::Text* text = MenuScene::Object(path).GetComponent<bb::Text>();
            ASSERT_NE(text, nullptr);
            // Makes sure the seeded number is the one on show: a starting price such as "100" has
            // three characters, "+50000%" has seven.
            EXPECT_GE(text->text.size(), 6u) << text->text;
            EXPECT_EQ(painter.DrawnLineCount(*text), 1) << text->text;
            shrunk = shrunk || painter.PlanText(*text).shrink < 1.f;
        }
        EXPECT_TRUE(shrunk) << screen.scene << ": a number this wide does not fit as set";
    }
}

TEST(ShopTest, AFullTierRefusesEvenWithCoinsToSpare) {
    MenuScene s("ShopScene", [] {
        keys::Write(keys::currency, 50000);
        // Tier 3 is health, already at its sixth and last step. FirstTime is left unset, so the
        // first-visit setup still writes the price of 150 and must leave the stored tier alone.
        keys::Write(keys::Upgrade, 3, 6);
    });
    // Calls the purchase directly, so the refusal has to come from the method itself and not from
    // the state of the button.
    Shop().UpgradePlayerHealth();
    EXPECT_EQ(keys::Read(keys::currency), 50000);
    EXPECT_EQ(keys::Read(keys::HealthPrice), 150);
    EXPECT_FALSE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf());
}

TEST(ShopTest, APriceFromADamagedStoreThatCannotDoubleStaysAtTheTop) {
    MenuScene s("ShopScene", [] {
        // With FirstTime set the shop writes no starting values, so the seed has to supply every
        // price and boost itself.
        keys::Write(keys::FirstTime, 1);
        for (const keys::IntKey* k :
             {&keys::SpeedPrice, &keys::ShieldPrice, &keys::PanPrice, &keys::HealthPrice})
            keys::Write(*k, 100);
        for (const keys::FloatKey* k :
             {&keys::SpeedBoost, &keys::ShieldBoost, &keys::PanBoost, &keys::HealthBoost})
            keys::Write(*k, 5.f);
        // Has to follow the loop above, which sets this price to 100. Doubling 1500000000 gives
        // 3000000000, beyond the int maximum of 2147483647, so the new price stops at that
        // maximum. The payment itself is exact: 2000000000 - 1500000000 leaves 500000000.
        keys::Write(keys::SpeedPrice, 1500000000);
        keys::Write(keys::currency, 2000000000);
    });
    ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
    EXPECT_EQ(keys::Read(keys::currency), 500000000);
    EXPECT_EQ(keys::Read(keys::SpeedPrice), std::numeric_limits<int>::max());
}

TEST(ShopTest, EachKindUsesItsOwnTierAndKeys) {
    struct Case {
        const char* row;
        int tierId;
        const keys::IntKey& price;
        const keys::FloatKey& value;
        int newPrice;
        float newValue;
    };
    // The tier ids follow their own order: pan 0, speed 1, shield 2, health 3. Health starts from
    // 150 and 3, so one step brings it to 300 and 3.5, while the others go from 100 and 5 to 200
    // and 5.5.
    const Case cases[] = {
        {"RowPan", 0, keys::PanPrice, keys::PanBoost, 200, 5.5f},
        {"RowSpeed", 1, keys::SpeedPrice, keys::SpeedBoost, 200, 5.5f},
        {"RowShield", 2, keys::ShieldPrice, keys::ShieldBoost, 200, 5.5f},
        {"RowHealth", 3, keys::HealthPrice, keys::HealthBoost, 300, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new scene and seed for each row, so a tier raised by the previous case can't be
        // counted here.
        MenuScene s("ShopScene", [] { keys::Write(keys::currency, 1000); });
        ASSERT_TRUE(MenuScene::Click(std::string("Canvas/") + c.row + "/BuyButton"));
        // The comparison yields 1 for the row's own tier and 0 for the other three, so a step
        // written under a wrong id fails twice.
        for (int id = 0; id < 4; ++id) EXPECT_EQ(keys::Read(keys::Upgrade, id), id == c.tierId);
        EXPECT_EQ(keys::Read(c.price), c.newPrice);
        EXPECT_FLOAT_EQ(keys::Read(c.value), c.newValue);
        EXPECT_EQ(ProgressBar::UpgradeDetail(c.tierId), std::string(c.price.name));
    }
}

TEST(ShopTest, PercentTextIsTheNextStepsGainRoundedToAWholeNumber) {
    struct Case {
        float value;
        const char* shown;
    };
    // The text is 0.5 / value in percent, rounded to the nearest whole: 3 gives 16.7 and shows 17.
    // For 150 the gain is 0.33, which rounds to zero, and a zero leaves no digit between the plus
    // and the percent sign.
    for (const Case& c : {Case{5.f, "+10%"}, Case{5.5f, "+9%"}, Case{3.f, "+17%"},
                          Case{0.5f, "+100%"}, Case{150.f, "+%"}})
        EXPECT_EQ(Upgrade::PercentText(c.value), c.shown) << c.value;
}

TEST(ShopTest, LaterVisitsShowTheStoredPrices) {
    // The speed values agree with three steps bought: 100 doubled three times is 800, and 5 + 3 ×
    // 0.5 is 6.5. The label then shows 0.5 / 6.5, about 8%.
    MenuScene s("ShopScene", [] {
        keys::Write(keys::FirstTime, 1);
        keys::Write(keys::SpeedPrice, 800);
        keys::Write(keys::SpeedBoost, 6.5f);
        keys::Write(keys::ShieldPrice, 100);
        keys::Write(keys::ShieldBoost, 5.f);
        keys::Write(keys::PanPrice, 100);
        keys::Write(keys::PanBoost, 5.f);
        keys::Write(keys::HealthPrice, 150);
        keys::Write(keys::HealthBoost, 3.f);
        keys::Write(keys::Upgrade, 1, 3);
    });
    s.Tick();
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/BuyButton/Price"), "800");
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpeed/Percent"), "+8%");
    EXPECT_FLOAT_EQ(MenuScene::Object("Canvas/RowSpeed/Bar").GetComponent<bb::Slider>()->value(),
                    3.f);
    // The stored boost is loaded into the player asset on a visit, without a purchase.
    EXPECT_FLOAT_EQ(Shop().player->speedBoostTime, 6.5f);
}

TEST(ShopTest, InformationPopUpShowsACardAndRefusesAnIndexOutsideItsList) {
    MenuScene s("ShopScene");
    ASSERT_TRUE(MenuScene::Click("Canvas/RowShield/InfoButton"));
    EXPECT_TRUE(MenuScene::Object("Canvas/Info").activeSelf());
    EXPECT_EQ(MenuScene::TextOf("Canvas/Info/Box/Title"), "Shield");
    ASSERT_TRUE(MenuScene::Click("Canvas/Info/Box/CloseButton"));
    EXPECT_FALSE(MenuScene::Object("Canvas/Info").activeSelf());

    auto* info = MenuScene::Object("Shop").GetComponent<UpgradeInformation>();
    // One index past the list and one below zero. Both calls must leave the panel closed and the
    // title from the last valid card in place.
    info->DisplayInformation(7);
    info->DisplayInformation(-1);
    EXPECT_FALSE(MenuScene::Object("Canvas/Info").activeSelf());
    EXPECT_EQ(MenuScene::TextOf("Canvas/Info/Box/Title"), "Shield");
}

TEST(ShopTest, UpgradeCounterCountsEveryPressAcrossVisits) {
    MenuScene s("ShopScene");
    // Calls the counter directly, so no coins are needed. The total is read back from the store.
    auto* stats = MenuScene::Object("Shop").GetComponent<UpgradePlayerStats>();
    stats->UpgradePlayer();
    stats->UpgradePlayer();
    EXPECT_EQ(keys::Read(keys::UpgradeCount), 2);
}

}  // namespace

namespace {

TEST(ShopTest, DevelopmentKeysEraseTheStoreAndAddCoinsOnlyInDevelopmentBuilds) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        // Set before the scene is built, so the whole visit runs in that mode.
        DevMode::enabled = dev;
        MenuScene s("ShopScene", [] { keys::Write(keys::currency, 5); });
        // The key is held for one frame and released for another, so each press reads as a new
        // one.
        auto press = [&](bb::Key key) {
            s.session().input().PressKey(key);
            s.Tick();
            s.session().input().ReleaseKey(key);
            s.Tick();
        };
        press(bb::Key::C);
        // The C key adds 1000 coins in development mode; otherwise the seeded 5 must stay.
        EXPECT_EQ(keys::Read(keys::currency), dev ? 1005 : 5);
        EXPECT_EQ(MenuScene::TextOf("Canvas/CoinBadge/CoinText"), dev ? "1005" : "5");
        press(bb::Key::K);
        // The K key erases the store, so even the first-visit flag disappears. Without development
        // mode the flag written on opening the shop is still there.
        EXPECT_EQ(keys::Has(keys::FirstTime), !dev);
    }
    // The flag is static and outlives this test, so it is put back for the tests that follow.
    DevMode::enabled = false;
}

// A press of a buy button steps the tier and pays in two bound calls; a process killed after any
// of its store writes leaves the store as it was before the press.
TEST(ShopTest, AProcessKilledDuringAPurchaseLeavesTheStoreBeforeOrAfterTheWholePress) {
    TempStoreFile file;
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 300); });
    {
        // Copies the scene's current store into the file, so the kill runs start from a shop that
        // has finished its first-visit setup.
        auto seed = bb::KeyValueStore::OpenFile(file.path());
        for (const bb::StoreEntry& e : bb::Store::Current().Entries())
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Each entry is written back with the setter of its own type, so a boost such
                    // as 5.5 stays a float.
                    if constexpr (std::is_same_v<T, int>)
                        seed->SetInt(e.key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        seed->SetFloat(e.key, v);
                    else
                        seed->SetString(e.key, v);
                },
                e.value);
    }
    // Taken after the block above has closed its handle on the file, as the reference for every
    // interrupted run.
    const std::string before = file.Text();
    const KillPointRuns runs =
        RunWithKillPoints(file, [] { MenuScene::Click("Canvas/RowSpeed/BuyButton"); });
    // 300 coins less the price of 100. The space after the number keeps a longer one, such as
    // 2000, from matching.
    EXPECT_NE(runs.after.find("currency=200 "), std::string::npos) << runs.after;
    EXPECT_NE(runs.after.find("Upgrade 1=1 "), std::string::npos) << runs.after;
    // Guards the loop below, which would pass without checking anything if no kill point had been
    // recorded.
    EXPECT_GE(runs.killed.size(), 3u) << "the tier, the coins and the price are separate writes";
    for (const std::string& state : runs.killed) EXPECT_EQ(state, before);
}

}  // namespace

namespace {

// The colour drawn along the bottom of a buy button, under its price (a 540 × 960 capture).
bb::Color BuyButtonColour(bb::RenderSystem& render, const std::string& row, std::string* skip) {
    bb::Bitmap image = render.Capture(540, 960, skip);
    // No offscreen context gives an empty picture. A negative colour can't occur in a real one, so
    // the caller tests for it and skips.
    if (image.empty())
        return bb::Color{-1.f, -1.f, -1.f, -1.f};
    const bb::Rect r = MenuScene::Object("Canvas/" + row + "/BuyButton")
                           .GetComponent<bb::RectTransform>()
                           ->ScreenRect();
    // The rectangle is in screen units and the picture is always 540 × 960, so the position is
    // scaled before a pixel is read. On a screen 1080 wide, x = 600 becomes 300.
    const float sx = 540.f / bb::Screen::width(), sy = 960.f / bb::Screen::height();
    return image.PixelAt(static_cast<int>((r.x + r.width / 2.f) * sx),
                         static_cast<int>((r.y + r.height * 0.12f) * sy));
}

TEST(ShopTest, BuyButtonsTheBalanceCannotPayLookDisabledOnScreen) {
    // 120 coins: speed (100) can be bought, health (150) cannot; after the purchase neither.
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 120); });
    bb::RenderSystem render;
    std::string skip;
    const bb::Color speed = BuyButtonColour(render, "RowSpeed", &skip);
    if (speed.r < 0.f)
        GTEST_SKIP() << "no offscreen context: " << skip;
    // No second check for a picture: the first capture with this renderer has already succeeded.
    const bb::Color health = BuyButtonColour(render, "RowHealth", &skip);
    EXPECT_GT(speed.g, speed.r + 0.2f) << "green while it can be paid";
    // Grey is judged by green and red being nearly equal, so the test doesn't depend on how light
    // the grey is.
    EXPECT_LT(std::fabs(health.g - health.r), 0.08f) << "grey while it cannot";
    ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
    // A frame passes before the next capture so the button can take on its new look. The balance
    // is now 20 and the next speed price is 200.
    s.Tick();
    const bb::Color after = BuyButtonColour(render, "RowSpeed", &skip);
    EXPECT_LT(std::fabs(after.g - after.r), 0.08f) << "20 coins left: grey";
    // A press on a grey button still says why nothing happened.
    ASSERT_TRUE(MenuScene::Click("Canvas/RowHealth/BuyButton"));
    s.Tick();
    EXPECT_TRUE(MenuScene::Object("Canvas/NotEnoughCoins").activeSelf());
}

}  // namespace
