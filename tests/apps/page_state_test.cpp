// The browser page's state hook: read from the running game — a tap where it says a button is
// presses that button, and the eggs, stars and coins follow the play.
#include <gtest/gtest.h>

#include <string>

#include "apps/brambleby/game_session.h"
#include "apps/web/page_state.h"
#include "autoplay/autoplay_bot.h"
#include "level/game_manager.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "support/test_session.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

const nlohmann::json* ButtonNamed(const nlohmann::json& state, const std::string& suffix) {
    for (const nlohmann::json& b : state["buttons"]) {
        const std::string path = b["path"];
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &b;
    }
    return nullptr;
}

TEST(PageStateTest, FollowsALevelFromTheStartTapToTheWin) {
    GameSession session(TestSessionOptions());
    ASSERT_TRUE(session.Open().ok());
    ASSERT_TRUE(session.PlayLevel(0).ok());
    bb::Runtime& rt = session.runtime();
    rt.Tick(kFrame);

    nlohmann::json state = PageState(rt);
    EXPECT_EQ(state["scene"], "BuildScene");
    EXPECT_EQ(state["level"], 0);
    EXPECT_EQ(state["started"], false);
    const int total = state["eggs"]["total"];
    EXPECT_GT(total, 0);
    EXPECT_EQ(state["eggs"]["left"], total);
    EXPECT_EQ(state["eggs"]["counted"], 0);
    ASSERT_TRUE(state["farmer"].is_object());
    EXPECT_FALSE(state["eggsOnScreen"].empty());
    EXPECT_EQ(state["stars"], nlohmann::json::array({0}));

    // A finger down and up where the hook puts the start button starts the level.
    const nlohmann::json* start = ButtonNamed(state, "StartButton");
    ASSERT_NE(start, nullptr) << state["buttons"].dump();
    const bb::Vector2 at{(*start)["x"].get<float>(), (*start)["y"].get<float>()};
    session.input().TouchDown(0, at);
    rt.Tick(kFrame);
    session.input().TouchUp(0, at);
    rt.Tick(kFrame);
    rt.Tick(kFrame);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->hasGamestarted);
    EXPECT_EQ(PageState(rt)["started"], true);

    const int coinsBefore = PageState(rt)["coins"];
    AutoplayBot bot(1);
    for (float t = 0.f; t < 120.f && !GameManager::instance->gameWon; t += kFrame) {
        bot.Act(rt, kFrame);
        rt.Tick(kFrame);
    }
    state = PageState(rt);
    EXPECT_EQ(state["won"], true);
    EXPECT_EQ(state["eggs"]["counted"], total);
    EXPECT_EQ(state["eggs"]["left"], 0);
    EXPECT_GE(state["stars"][0].get<int>(), 2);  // every egg in: at least two stars
    EXPECT_GT(state["coins"].get<int>(), coinsBefore);
    EXPECT_EQ(state["highestLevel"], 1);
}

}  // namespace
