// The game from its start scene: the loading screen's gauge on screen, then a scripted run
// through the menu and the level cards into level 0, a win and back to the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "platform/core/runtime.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "support/colors.h"

namespace fs = std::filesystem;

namespace {

fs::path Content() {
    return fs::path(BB_SOURCE_DIR) / "content";
}

bool Near(const bb::Color& a, unsigned rgb, float tolerance = 0.08f) {
    return ::Near(a, Hex(rgb), tolerance);
}

TEST(SceneFlowRunTest, LoadingGaugeFillsWithLiquidOnScreen) {
    SessionOptions so;
    so.contentDir = Content();
    so.inMemoryStore = true;
    GameSession session(so);
    ASSERT_TRUE(session.Open().ok());
    bb::Runtime& rt = session.runtime();
    ASSERT_TRUE(rt.scenes().LoadScene(0));
    bb::RenderSystem render;
    std::string why;
    // A point 80% along the gauge: the empty cream at first, the liquid's gold once filled.
    auto along80 = [](const bb::Bitmap& image) {
        return image.PixelAt(image.width * 77 / 100, image.height * 32 / 100);
    };
    for (int i = 0; i < 17; ++i) rt.Tick(1.f / 60.f);  // the fade-in is over
    bb::Bitmap early = render.Capture(540, 960, &why);
    if (early.empty())
        GTEST_SKIP() << "no offscreen context: " << why;
    EXPECT_EQ(rt.scenes().activeScene().name(), "LoadingScene");
    const bb::Color before = along80(early);
    EXPECT_TRUE(Near(before, 0xFFF6E0))
        << "still short of 80% at 0.28 s: " << before.r << " " << before.g << " " << before.b;
    for (int i = 0; i < 45; ++i) rt.Tick(1.f / 60.f);
    EXPECT_EQ(rt.scenes().activeScene().name(), "LoadingScene") << "the gauge stays up, full";
    const bb::Color after = along80(render.Capture(540, 960, &why));
    EXPECT_TRUE(Near(after, 0xF2B134))
        << "liquid there at 1 s: " << after.r << " " << after.g << " " << after.b;
}

TEST(SceneFlowRunTest, FromTheStartSceneThroughTheMenuIntoALevelAndBack) {
    // Level 0's demo, played once the level cards have opened the level; the times follow the
    // shipped loading screen at launch (half a second of gauge, 1.5 s full, a quarter-second fade)
    // and the short fades between the screens after it.
    std::ifstream demoFile(Content() / "levels" / "level0" / "demo.json");
    nlohmann::json demo = nlohmann::json::parse(demoFile);
    nlohmann::json events = nlohmann::json::array();
    events.push_back({{"t", 3.2}, {"click", "Canvas/Seasons/Spring/PlayButton"}});
    events.push_back({{"t", 4.0}, {"click", "Canvas/RowSpring/Card0"}});
    for (nlohmann::json e : demo["events"]) {
        e["t"] = e["t"].get<double>() + 5.0;
        events.push_back(e);
    }
    events.push_back({{"t", 19.0}, {"click", "Canvas/WinPanel/MenuButton"}});
    const fs::path script = fs::temp_directory_path() / "bb-scene-flow-run.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump();

    HeadlessOptions o;
    o.scene = std::string();  // the start scene
    o.inputFile = script;
    o.inMemoryStore = true;
    o.contentDir = Content();
    o.maxSeconds = 20;
    HeadlessResult r = RunHeadless(o);
    fs::remove(script);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const nlohmann::json& report = r.report;
    EXPECT_EQ(report["scene"], "MainLevel") << "back on the menu";
    EXPECT_EQ(report["outcome"], "won");
    EXPECT_EQ(report["level"], 0);
    EXPECT_EQ(report["stars"], 3);
    EXPECT_EQ(report["eggsPicked"], 8);
    // The store saw the whole way: the options ran, the win was kept.
    const nlohmann::json& store = report["store"];
    // The screens change without the loading screen: no destination was stored for it.
    EXPECT_FALSE(store.contains("SceneIndex"));
    EXPECT_EQ(store["Stars 0"], 3);
    EXPECT_EQ(store["HighestLevelID"], 1);
    EXPECT_EQ(store["currency"], report["coins"]);
    EXPECT_GT(report["coins"].get<int>(), 0);
    EXPECT_EQ(store["muted"], 0);
    EXPECT_EQ(store["musicVolume"], 1.0);
}

TEST(SceneFlowRunTest, AnUnknownStartSceneIsRefused) {
    HeadlessOptions o;
    o.scene = "NoSuchScene";
    o.inMemoryStore = true;
    o.contentDir = Content();
    HeadlessResult r = RunHeadless(o);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.error.find("NoSuchScene"), std::string::npos) << r.error;
}

}  // namespace
