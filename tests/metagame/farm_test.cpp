// The farm screen, the level cards and the menu chicks on the shipped FarmScene and LevelSelect.
#include <gtest/gtest.h>

#include <string>

#include "creatures/chick_ui.h"
#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "level/level_generator.h"
#include "menu_scene.h"
#include "metagame/farm.h"
#include "pickups/coins.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

// Opens the shipped farm and level-select screens through MenuScene and compares what they show
// with the progress in the store. The lambda given to MenuScene writes that progress after the
// session opens and before the scene loads, so the screen starts from it. Objects are then looked
// up by their path in the scene, clicked or read. The level list comes from UIManager::instance,
// which is dereferenced without a check, so a MenuScene has to exist before it is used. Tests that
// involve chance seed the shared random generator first.
int LevelCount() {
    return static_cast<int>(UIManager::instance->Levels.size());
}

// A value's position in its list is the level id, so {3, 2} writes 3 stars for level 0 and 2 for
// level 1. Levels past the end of a list are not written, and an empty list writes nothing. The
// store must be open, so call it from the prepare lambda.
void StoreProgress(std::initializer_list<int> stars, std::initializer_list<int> chicks) {
    int i = 0;
    for (int s : stars) keys::Write(keys::Stars, i++, s);
    i = 0;
    for (int c : chicks) keys::Write(keys::Chicks, i++, c);
}

std::string SpriteOf(const std::string& path) {
    auto* image = MenuScene::Object(path).GetComponent<bb::Image>();
    return image ? image->spriteName() : "";
}

TEST(FarmTest, SumsStarsAndChicksOverEveryLevelAndSpawnsAChickPerChickFound) {
    MenuScene s("FarmScene", [] {
        // Chicks where the levels have them: level 1 has two, level 4 three.
        StoreProgress({3, 2, 0, 0, 0}, {0, 2, 0, 0, 3});
        keys::Write(keys::HighestLevelID, 2);
    });
    const std::string outOf = "/" + std::to_string(3 * LevelCount());
    // 3 + 2 stars and 2 + 3 chicks both come to 5. Both totals are three per level, for chicks
    // too, whatever the maps hold.
    EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/StarText"), "5" + outOf);
    EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/ChickText"), "Chicks Found:\n5" + outOf);
    bb::Transform* field = MenuScene::Object("Canvas/Field").transform();
    int chicks = 0;
    // Counts by component, because the field may have children that are not chicks.
    for (bb::Transform* child : field->children())
        if (child->gameObject()->GetComponent<ChickUI>()) {
            ++chicks;
            EXPECT_EQ(child->gameObject()->GetComponent<ChickUI>()->roamingPanel(),
                      field->gameObject()->GetComponent<bb::RectTransform>());
        }
    EXPECT_EQ(chicks, 5);
    EXPECT_EQ(MenuScene::Object("Farm").GetComponent<FarmManager>()->wayPoints.size(), 5u);
    EXPECT_EQ(MenuScene::TextOf("Canvas/NextBar/NextLevelText"), "level 1-2");
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 2);
}

// A damaged or edited store: counts are held to what the content holds (a level's chicks, three
// stars), with a warning, so the farm never spawns more chicks than the levels have.
TEST(FarmTest, CountsBeyondWhatTheLevelsHoldAreHeldToThemWithAWarning) {
    // Capturing starts before the scene is built, since the counts are read and the warnings
    // logged while it loads.
    bb::LogCapture log;
    MenuScene s("FarmScene", [] {
        keys::Write(keys::Chicks, 4, 2000000000);
        // The lower bound is tested as well: -7 must count as 0, or the chick sum would fall below
        // level 4's three.
        keys::Write(keys::Chicks, 1, -7);
        keys::Write(keys::Stars, 0, 9999);
    });
    const int most = UIManager::instance->ChicksOnMaps(4);
    ASSERT_EQ(most, 3) << "level 4's map places three chicks";
    const std::string outOf = "/" + std::to_string(3 * LevelCount());
    EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/StarText"), "3" + outOf);
    EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/ChickText"),
              "Chicks Found:\n" + std::to_string(most) + outOf);
    int chicks = 0;
    for (bb::Transform* child : MenuScene::Object("Canvas/Field").transform()->children())
        chicks += child->gameObject()->GetComponent<ChickUI>() ? 1 : 0;
    EXPECT_EQ(chicks, most);
    // Matches key and value together, so unrelated warnings are ignored while a second warning for
    // the same key would push the count above 3.
    int warnings = 0;
    for (const bb::LogLine& line : log.Lines())
        warnings += line.level == bb::LogLevel::Warning &&
                    (line.text.find("'Chicks 4' holds 2000000000") != std::string::npos ||
                     line.text.find("'Chicks 1' holds -7") != std::string::npos ||
                     line.text.find("'Stars 0' holds 9999") != std::string::npos);
    EXPECT_EQ(warnings, 3);
}

TEST(FarmTest, AFreshPlayerSeesAnEmptyFarmAndLevelZeroNext) {
    MenuScene s("FarmScene");
    EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/StarText"),
              "0/" + std::to_string(3 * LevelCount()));
    EXPECT_EQ(MenuScene::TextOf("Canvas/NextBar/NextLevelText"), "level 1-0");
}

TEST(FarmTest, TutorialPopUpShowsOnTheFirstVisitOnlyUntilCleared) {
    MenuScene s("FarmScene");
    auto* farm = MenuScene::Object("Farm").GetComponent<FarmManager>();
    bb::GameObject& popup = MenuScene::Object("Canvas/TutPopup");
    EXPECT_TRUE(popup.activeSelf()) << "first visit";
    EXPECT_EQ(keys::Read(keys::FirstTimeFarm), 1);
    ASSERT_TRUE(MenuScene::Click("Canvas/TutPopup/Box/OkButton"));
    // Stands for a later visit without reloading the scene: the first load has already set
    // FirstTimeFarm, so the popup stays closed until ClearTut.
    farm->LoadTut();
    EXPECT_FALSE(popup.activeSelf()) << "shown once";
    farm->ClearTut();
    farm->LoadTut();
    EXPECT_TRUE(popup.activeSelf()) << "shown again after ClearTut";
}

TEST(FarmTest, RandomPosDrawsOnceMoreOnACollider) {
    MenuScene s("FarmScene");
    auto* farm = MenuScene::Object("Farm").GetComponent<FarmManager>();
    // Repeats the draws expected of RandomPos, x before y and with the same ranges. Another order
    // or an extra draw would take different numbers from the generator and break the comparison.
    auto draw = [] {
        const float x = bb::Random::Range(-410.f, 365.f);
        const float y = bb::Random::Range(-1022.f, 279.f);
        return bb::Vector3{x, y, 0.f};
    };
    bb::Random::InitState(11);
    const bb::Vector3 first = draw(), second = draw();
    // Rewinds the generator to the same seed, so that RandomPos gets the numbers that produced
    // `first`.
    bb::Random::InitState(11);
    EXPECT_EQ(farm->RandomPos(), first) << "nothing in the way";

    bb::GameObject* wall = bb::ActiveScene().CreateGameObject("Wall");
    // Reaches 2500 units each way from its centre, more than the ranges drawn from, so the second
    // position is blocked as well. That shows the redraw happens once and does not loop until a
    // free spot is found.
    wall->AddComponent<bb::BoxCollider2D>()->SetSize({5000.f, 5000.f});
    bb::Random::InitState(11);
    EXPECT_EQ(farm->RandomPos(), second) << "one redraw, kept though it lands on the wall too";
}

TEST(LevelCardsTest, CardsUpToTheHighestLevelAreOpenWithTheirStarsAndChicks) {
    MenuScene s("LevelSelect", [] {
        keys::Write(keys::HighestLevelID, 2);
        StoreProgress({2, 0, 3}, {0, 1, 0});
    });
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string card = "Canvas/RowSpring/Card" + std::to_string(i);
        // The highest level itself is open: with 2 stored, cards 0, 1 and 2 can be played and card
        // 3 is the first locked one.
        const bool open = i <= 2;
        EXPECT_EQ(MenuScene::Object(card + "/Lock").activeSelf(), !open);
        EXPECT_EQ(MenuScene::Object(card + "/Stats").activeSelf(), open);
        EXPECT_EQ(MenuScene::Object(card + "/Farm").activeSelf(), open);
        EXPECT_EQ(MenuScene::TextOf(card + "/Number"), std::to_string(i + 1));
        EXPECT_EQ(MenuScene::Object(card).GetComponent<bb::Button>()->IsInteractable(), open);
    }
    // Stars: 2 on card 0 (two filled, one empty), none on card 1 (the row is hidden).
    EXPECT_EQ(SpriteOf("Canvas/RowSpring/Card0/Stats/Stars/Star0"), "star");
    EXPECT_EQ(SpriteOf("Canvas/RowSpring/Card0/Stats/Stars/Star1"), "star");
    EXPECT_EQ(SpriteOf("Canvas/RowSpring/Card0/Stats/Stars/Star2"), "ring");
    EXPECT_FALSE(MenuScene::Object("Canvas/RowSpring/Card1/Stats/Stars").activeSelf());
    // Chicks found over the level's chicks, counted from its map (level 1 has two).
    EXPECT_EQ(MenuScene::TextOf("Canvas/RowSpring/Card1/Stats/ChickText"),
              "1/" + std::to_string(UIManager::instance->Levels[1]->chickCount));
    // Without this a chick count of 0 would go unnoticed, as the text and the expected string
    // would both read 1/0.
    EXPECT_GT(UIManager::instance->Levels[1]->chickCount, 0);
}

TEST(LevelCardsTest, PlayButtonStoresTheLevelAndALockedCardPlaysNothing) {
    MenuScene s("LevelSelect", [] { keys::Write(keys::HighestLevelID, 2); });
    EXPECT_TRUE(MenuScene::Click("Canvas/RowSpring/Card2"));
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 2);
    // Click reports false for a locked card, and the stored level stays at the 2 written by the
    // click before it.
    EXPECT_FALSE(MenuScene::Click("Canvas/RowSpring/Card3"));
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 2);
}

TEST(LevelCardsTest, ACardForALevelOutsideTheListStaysLocked) {
    // A highest level of 99 would unlock card 99 if the number alone decided, so the lock seen
    // below comes from the level being absent from the list.
    MenuScene s("LevelSelect", [] { keys::Write(keys::HighestLevelID, 99); });
    bb::Template* t = s.session().assets().LoadTemplate("level_card").value();
    bb::GameObject* card = t->Instantiate(MenuScene::Object("Canvas").transform());
    // Set before the next frame, in which the card works out its state from the id.
    card->GetComponent<Level>()->levelId = 99;
    s.Tick();
    EXPECT_TRUE(card->transform()->Find("Lock")->gameObject()->activeSelf());
    EXPECT_FALSE(card->GetComponent<bb::Button>()->Click());
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 0);
}

TEST(LevelCardsTest, RowManagerUnlocksCardsAndFillsTheirStars) {
    MenuScene s("LevelSelect", [] {
        keys::Write(keys::HighestLevelID, 1);
        StoreProgress({3, 1}, {});
    });
    // A row laid out as the row manager expects: child 0 the number, 1-3 stars, 4 the lock.
    bb::GameObject* row = bb::ActiveScene().CreateGameObject("Row", nullptr, false);
    auto* manager = row->AddComponent<LevelManager>();
    manager->yellowStar = UIManager::instance->yellowStar;
    for (int i = 0; i < 3; ++i) {
        bb::GameObject* card = bb::ActiveScene().CreateGameObject("Card", row->transform());
        card->AddComponent<bb::Button>();
        for (int k = 0; k < 5; ++k)
            bb::ActiveScene()
                .CreateGameObject("Slot", card->transform())
                ->AddComponent<bb::Image>();
        manager->LevelUi.push_back(card);
        // These are the same level objects the UIManager holds, not copies, so what the row
        // manager writes to isUnlocked and totalStars shows there too.
        manager->gameLevel.push_back(UIManager::instance->Levels[static_cast<size_t>(i)]);
    }
    bb::Scene::Activate(*row);
    s.Tick();
    auto slot = [&](int card, int k) {
        return manager->LevelUi[static_cast<size_t>(card)]->transform()->GetChild(k)->gameObject();
    };
    EXPECT_TRUE(manager->gameLevel[1]->isUnlocked);
    EXPECT_FALSE(manager->gameLevel[2]->isUnlocked);
    EXPECT_EQ(manager->gameLevel[0]->totalStars, 3);
    EXPECT_FALSE(slot(0, 4)->activeSelf()) << "unlocked: no lock";
    // Level 1 has one star stored, so slot 1 turns yellow and slot 2 keeps its own sprite.
    EXPECT_EQ(slot(1, 1)->GetComponent<bb::Image>()->sprite, manager->yellowStar);
    EXPECT_NE(slot(1, 2)->GetComponent<bb::Image>()->sprite, manager->yellowStar);
    EXPECT_FALSE(slot(2, 1)->activeSelf()) << "locked: stars hidden";
    EXPECT_FALSE(manager->LevelUi[2]->GetComponent<bb::Button>()->IsInteractable());
    manager->SelectLevel(1);
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 1);
}

TEST(MenuChickTest, WalksWithinItsPanelAndFacesTheWayItWalks) {
    MenuScene s("FarmScene", [] { StoreProgress({}, {0, 2, 1}); });
    std::vector<ChickUI*> chicks = bb::FindObjectsOfType<ChickUI>();
    // Two chicks from level 1 and one from level 2; the test then follows the first of them.
    ASSERT_EQ(chicks.size(), 3u);
    ChickUI& chick = *chicks[0];
    const bb::Vector3 start = chick.transform()->localPosition();
    s.Run(1.f);
    EXPECT_GT(glm::length(chick.transform()->localPosition() - start), 50.f) << "it walks";
    bb::Vector3 lastTarget = chick.target;
    // 1800 frames, 30 s of walking at 60 frames a second, long enough to take in several targets.
    for (int step = 0; step < 60 * 30; ++step) {
        s.Tick();
        // In the frame that picks a new target the chick may still face along the old walk, so
        // facing is checked just when the target has stayed the same.
        const bool sameWalk = chick.target == lastTarget;
        lastTarget = chick.target;
        EXPECT_GE(chick.target.x, -410.f);
        EXPECT_LE(chick.target.x, 365.f);
        EXPECT_GE(chick.target.y, -1022.f);
        EXPECT_LE(chick.target.y, 256.f);
        // A waiting chick has no direction to show, and within 5 units sideways left and right are
        // too close to tell apart.
        if (sameWalk && !chick.waiting() &&
            std::abs(chick.transform()->localPosition().x - chick.target.x) > 5.f) {
            const bool targetLeft = chick.target.x < chick.transform()->localPosition().x;
            // Facing is done by mirroring the graphic: an x scale of -1 looks left and 1 looks
            // right.
            EXPECT_FLOAT_EQ(chick.chickGFX->localScale().x, targetLeft ? -1.f : 1.f);
        }
    }
    // A chick placed on a screen without a panel keeps to whole-number spots of a small strip.
    bb::GameObject* loose = bb::ActiveScene().CreateGameObject("Loose");
    auto* alone = loose->AddComponent<ChickUI>();
    alone->UpdateTarget();
    EXPECT_EQ(alone->target.x, std::floor(alone->target.x));
    EXPECT_GE(alone->target.x, -200.f);
    EXPECT_LE(alone->target.x, 119.f);
    EXPECT_GE(alone->target.y, 13.f);
    EXPECT_LE(alone->target.y, 99.f);
}

TEST(MenuChickTest, SomeTapsPayTwoCoinsAtOnceAndShowTheCoin) {
    MenuScene s("FarmScene", [] {
        StoreProgress({}, {0, 1});
        keys::Write(keys::currency, 10);
    });
    ChickUI& chick = *bb::FindObjectsOfType<ChickUI>()[0];
    bb::Random::InitState(5);
    int paid = 0, taps = 0;
    // Whether a tap pays is random, so taps repeat until the first payment; the limit of 1000 ends
    // the loop if none ever comes.
    while (paid == 0 && taps < 1000) {
        const int before = keys::Read(keys::currency);
        ASSERT_TRUE(chick.GetComponent<bb::Button>()->Click());
        ++taps;
        // Reading the store right after the click shows that the coins are saved at once. A
        // payment of another size would not be counted.
        if (keys::Read(keys::currency) == before + 2)
            ++paid;
    }
    ASSERT_EQ(paid, 1);
    EXPECT_EQ(MenuScene::TextOf("Canvas/CoinBadge/CoinText"),
              std::to_string(keys::Read(keys::currency)));
    EXPECT_TRUE(chick.coinIcon->gameObject()->activeSelf());
    // The coin is still up after the paying tap and must have hidden itself within 1.6 s.
    s.Run(1.6f);
    EXPECT_FALSE(chick.coinIcon->gameObject()->activeSelf());
    // Over many taps about one in thirteen pays.
    bb::Random::InitState(9);
    const int start = keys::Read(keys::currency);
    // Calls the tap handler directly. One in thirteen of 4000 is about 308, and the bounds of 230
    // and 370 leave room for chance; at 2 coins a payment, half the gain is the number of paying
    // taps.
    for (int i = 0; i < 4000; ++i) chick.ChangeColor();
    const int payingTaps = (keys::Read(keys::currency) - start) / 2;
    EXPECT_GT(payingTaps, 230);
    EXPECT_LT(payingTaps, 370);
}

}  // namespace
