// The bot: its routes over the field grid, whole levels won through the headless runner, and how
// it deals with a hen, a frying pan and spikes placed on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "apps/brambleby-level/level_tool.h"
#include "apps/brambleby/headless_run.h"
#include "apps/level_files.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/field_grid.h"
#include "data/player_so.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/physics/collider.h"
#include "support/play_scene.h"

namespace {

// The lowest clearance along a route (start first) from a rectangle.
float Closest(const GroundRect& r, const bb::Vector3& start,
              const std::vector<bb::Vector3>& route) {
    float best = 1e9f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) {
        best = std::min(best, r.SegmentDistance(from.x, from.z, p.x, p.z));
        from = p;
    }
    return best;
}

// The most a route's cost factor rises above grass anywhere along it.
float HighestCost(const FieldGrid& g, const bb::Vector3& start,
                  const std::vector<bb::Vector3>& route) {
    float worst = 0.f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) {
        for (int k = 0; k <= 20; ++k) {
            const float t = static_cast<float>(k) / 20.f;
            worst =
                std::max(worst, g.CostAt(from.x + (p.x - from.x) * t, from.z + (p.z - from.z) * t));
        }
        from = p;
    }
    return worst;
}

TEST(FieldGridTest, RoutesGoRoundWallsAndKeepTheirDistanceFromDeadlyThings) {
    FieldGrid g;
    g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
    // Open grass: the cheapest walk on the eight-way grid, diagonals first.
    g.Flood({1.f, 0.f, 1.f});
    EXPECT_NEAR(g.CostTo({9.f, 0.f, 9.f}), 8.f * std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(g.CostTo({9.f, 0.f, 5.f}), 4.f * std::sqrt(2.f) + 4.f, 1e-4f);
    EXPECT_EQ(g.settled(), 121);

    const GroundRect wall{4.f, 0.f, 6.f, 7.f};  // open above z = 7
    g.AddWall(wall, 0.55f);
    const GroundRect rock{7.5f, 7.5f, 8.5f, 8.5f};
    g.AddDeadly(rock, 0.8f);
    const bb::Vector3 start{1.f, 0.f, 1.f}, goal{9.f, 0.f, 1.f};
    g.Flood(start);
    const std::vector<bb::Vector3> route = g.RouteTo(goal);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), goal);
    EXPECT_GE(Closest(wall, start, route), 0.5f);
    EXPECT_GE(Closest(rock, start, route), 0.8f - 1e-3f);
    // Straightened: a handful of corners, not a node-by-node staircase.
    EXPECT_LE(route.size(), 6u);
    float length = 0.f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) length += std::hypot(p.x - from.x, p.z - from.z), from = p;
    EXPECT_NEAR(g.CostTo(goal), length, 2.f);  // the cost of grass is its length

    // Walled in: no route at all.
    g.AddWall({7.f, 0.f, 7.2f, 3.f}, 0.55f);
    g.AddWall({7.f, 3.f, 10.f, 3.2f}, 0.55f);
    g.Flood(start);
    EXPECT_GE(g.CostTo(goal), FieldGrid::kWall);
    EXPECT_TRUE(g.RouteTo(goal).empty());
}

TEST(FieldGridTest, SlimeIsWalkedRoundWhenThatIsCheaperAndCrossedWhenItIsNot) {
    const bb::Vector3 start{1.f, 0.f, 6.f}, goal{9.f, 0.f, 6.f};
    for (bool gap : {true, false}) {
        FieldGrid g;
        g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
        g.AddSlow({4.f, 0.f, 6.f, gap ? 7.f : 10.f}, 0.45f, 3.5f);
        g.Flood(start);
        const std::vector<bb::Vector3> route = g.RouteTo(goal);
        ASSERT_FALSE(route.empty()) << gap;
        if (gap)
            EXPECT_LE(HighestCost(g, start, route), 1.f) << "the way round the slime is shorter";
        else
            EXPECT_EQ(HighestCost(g, start, route), 3.5f) << "the slime covers the whole width";
    }
    // Danger makes a route bend away from it.
    FieldGrid g;
    g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
    g.AddDanger(5.f, 6.f, 1.5f, 3.f, 12.f);
    g.Flood(start);
    const std::vector<bb::Vector3> route = g.RouteTo(goal);
    ASSERT_FALSE(route.empty());
    EXPECT_GE(Closest({5.f, 6.f, 5.f, 6.f}, start, route), 1.5f);
}

HeadlessOptions Bot(int level, std::uint64_t seed) {
    HeadlessOptions o;
    o.level = level;
    o.autoplay = true;
    o.seed = seed;
    o.inMemoryStore = true;
    o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
    o.maxSeconds = 90;
    return o;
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
    both.inputFile = std::string(BB_SOURCE_DIR) + "/content/demo/level0.json";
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
