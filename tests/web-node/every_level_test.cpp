// The browser build's game under node: the bot wins every shipped level with each of three seeds,
// through the same headless runner and bot as the desktop game.
#include <gtest/gtest.h>

#include <string>

#include "apps/brambleby/headless_run.h"

namespace {

constexpr int kShippedLevels = 16;

TEST(WebNodeBot, WinsEveryShippedLevelWithSeedsOneToThree) {
    for (int level = 0; level < kShippedLevels; ++level)
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            HeadlessOptions o;
            o.level = level;
            o.autoplay = true;
            o.seed = seed;
            o.inMemoryStore = true;
            o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
            o.maxSeconds = 300;
            const HeadlessResult r = RunHeadless(o);
            ASSERT_EQ(r.exitCode, 0) << "level " << level << " seed " << seed << ": " << r.error;
            EXPECT_EQ(r.report["outcome"], "won") << "level " << level << " seed " << seed;
            EXPECT_EQ(r.report["level"], level);
        }
}

}  // namespace
