// The bot: whole levels won through the headless runner, and how it deals with a hen, a frying pan
// and spikes placed on its way.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/brambleby-level/level_tool.h"
#include "apps/brambleby/headless_run.h"
#include "apps/level_files.h"
#include "autoplay/autoplay_bot.h"
#include "data/player_so.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/physics/collider.h"
#include "support/bot_run.h"
#include "support/play_scene.h"

namespace {

HeadlessOptions Bot(int level, std::uint64_t seed) {
    return BotRun(level, seed, 90.0);
}

TEST(AutoplayTest, WinsTheFirstLevelsWithEverySeedAndPlaysTheSameForTheSameSeed) {
    for (int level : {0, 1, 2})
        for (std::uint64_t seed : {1u, 2u}) {
            HeadlessResult r = RunHeadless(Bot(level, seed));
            ASSERT_EQ(r.exitCode, 0) << r.error;
            EXPECT_EQ(r.report["outcome"], "won") << "level " << level << " seed " << seed;
        }
    HeadlessResult a = RunHeadless(Bot(1, 3)), b = RunHeadless(Bot(1, 3));
    a.report.erase("store");
    b.report.erase("store");
    EXPECT_EQ(a.report.dump(), b.report.dump());

    HeadlessOptions both = Bot(0, 1);
    both.inputFile = std::string(BB_SOURCE_DIR) + "/content/levels/level0/demo.json";
    HeadlessResult refused = RunHeadless(both);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.error.find("--autoplay and --input"), std::string::npos) << refused.error;
}

// Level 0 with a hen standing between the start and the eggs (the level gives her no speed and
// no sight, so she stays put), a frying pan beside the start and a spike trap on the way to the
// portal: the bot takes the pan, knocks the hen out, keeps off the spikes and wins unhurt.
TEST(AutoplayTest, TakesThePanToTheHenAndKeepsOffSpikes) {
    PlayScene scene(0);
    bb::AssetDatabase& assets = scene.session().assets();
    auto place = [&](const char* name, bb::Vector3 at) -> bb::GameObject* {
        bb::Result<bb::Template*> t = assets.LoadTemplate(name);
        EXPECT_TRUE(t.ok()) << name;
        if (!t)
            return nullptr;
        at.y = t.value()->root()->transform()->position().y;
        return t.value()->Instantiate(at, t.value()->root()->transform()->rotation());
    };
    bb::GameObject* hen = place("hen", {9.f, 0.f, 8.f});
    place("frying_pan", {12.f, 0.f, 2.f});
    place("spike_trap", {8.f, 0.f, 16.f});
    ASSERT_TRUE(hen);
    bb::Collider* henBody = hen->GetComponent<bb::Collider>();
    ASSERT_TRUE(henBody);

    AutoplayBot bot(1);
    bool knockedOut = false;
    float lowestHealth = 1e9f;
    for (int frame = 0; frame < 60 * 60 && !scene.gm().gameWon && !scene.gm().gameOver; ++frame) {
        bot.Act(scene.runtime(), 1.f / 60.f);
        scene.Tick();
        knockedOut = knockedOut || !henBody->enabled();
        if (scene.gm().hasGamestarted)
            lowestHealth = std::min(lowestHealth, scene.player().currentHealth);
    }
    EXPECT_TRUE(bot.stats().pressedStart);
    EXPECT_TRUE(scene.gm().gameWon);
    EXPECT_TRUE(knockedOut) << "the pan was never swung at the hen";
    EXPECT_GE(bot.stats().panSwings, 1);
    EXPECT_FALSE(scene.player().hasFryingPan);
    ASSERT_TRUE(scene.player().player);
    EXPECT_EQ(lowestHealth, scene.player().player->maxHealth);
    EXPECT_EQ(bot.stats().hurt, 0);
}

// A row of unmarked reset zones between the start and the eggs, with a gap at one end: the bot
// learns from the first one that sends it back, keeps off every zone like it, and wins.
TEST(AutoplayTest, LearnsToKeepOffWhatSendsItBack) {
    LevelFiles files;
    const std::string level =
        files.Write("zones", {"fffffffff", "f...O...f", "f.e...e.f", "f.......f", "fzzzzzz.f",
                              "f.......f", "f...P...f", "fffffffff"});
    SimulateOptions o;
    o.runs = 1;
    o.maxSeconds = 30;
    SimulateResult r = SimulateLevel(level, std::string(BB_SOURCE_DIR) + "/content", o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(r.runs[0].outcome, "won");
    EXPECT_LT(r.runs[0].seconds, 15.0);
}

}  // namespace
