// The play screen's HUD as the player sees it: bars that follow health and time, counters that
// follow the purse and the device, the level number, the reason of a loss, the stars in turn.
#include <gtest/gtest.h>

#include <cmath>

#include "data/currency_so.h"
#include "frontend/play_hud.h"
#include "platform/core/runtime.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/play_scene.h"

namespace {

void Click(const char* path) {
    bb::GameObject* go = bb::FindGameObject(path);
    ASSERT_NE(go, nullptr) << path;
    go->GetComponent<bb::Button>()->Click();
}

std::string TextOf(const char* path) {
    bb::GameObject* go = bb::FindGameObject(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<bb::Text>()->text : "";
}

// The filled width, in pixels of a 540 × 960 capture, of a HUD bar: how many pixels along its
// middle row have the colour of its fill picture.
int FilledWidth(bb::RenderSystem& render, const char* bar, std::string* skip) {
    bb::Bitmap image = render.Capture(540, 960, skip);
    if (image.empty())
        return -1;
    bb::GameObject* go = bb::FindGameObject(std::string(bar) + "/Fill");
    const bb::Color want = go->GetComponent<bb::Image>()->color;
    const bb::Rect r = bb::FindGameObject(bar)->GetComponent<bb::RectTransform>()->ScreenRect();
    const float toPixels = 540.f / static_cast<float>(bb::Screen::width());
    const int y = static_cast<int>(r.center().y * toPixels);
    int lit = 0;
    for (int x = static_cast<int>(r.x * toPixels); x < static_cast<int>(r.max().x * toPixels);
         ++x) {
        const bb::Color c = image.PixelAt(x, y);
        lit += std::fabs(c.r - want.r) < 0.08f && std::fabs(c.g - want.g) < 0.08f &&
               std::fabs(c.b - want.b) < 0.08f;
    }
    return lit;
}

TEST(PlayHudTest, TheHealthBarShowsFullHalfAndEmptyHealthAndTheRevivedHalf) {
    PlayScene s(3);
    s.Run(0.2f);  // the screen's fade-in
    Click("Canvas/StartPanel/StartButton");
    s.Tick();
    bb::RenderSystem render;
    std::string skip;
    const int full = FilledWidth(render, "Canvas/HUD/HealthBar", &skip);
    if (full < 0)
        GTEST_SKIP() << "no offscreen context: " << skip;
    EXPECT_GT(full, 150) << "a full bar at the start of play";
    const float max = s.player().currentHealth;
    s.player().currentHealth = max * 0.5f;
    s.Tick();
    EXPECT_NEAR(FilledWidth(render, "Canvas/HUD/HealthBar", &skip), full / 2, 3);
    s.player().DamagePlayer();  // pecks until health is gone
    while (s.player().currentHealth > 0.f) s.player().DamagePlayer();
    s.Tick();
    EXPECT_EQ(FilledWidth(render, "Canvas/HUD/HealthBar", &skip), 0);
    EXPECT_EQ(TextOf("Canvas/LosePanel/LoseReason"), "The hen pecked you out!");
    s.Run(1.f);  // the rewarded stand-in ad has loaded
    Click("Canvas/LosePanel/ReviveButton");
    s.Run(0.1f);
    bb::Services::Local<bb::LocalAdService>()->Close();  // the revival comes with the ad's end
    s.Run(0.1f);
    EXPECT_NEAR(FilledWidth(render, "Canvas/HUD/HealthBar", &skip), full / 2, 3)
        << "revived with half health";
    EXPECT_TRUE(bb::FindGameObject("Canvas/HUD/ShieldBadge")->activeSelf())
        << "the protection after a revival shows";
}

TEST(PlayHudTest, TheCountdownBarShrinksWithTheTimeLeft) {
    PlayScene s(2);
    ASSERT_TRUE(s.level().doesLevelHaveTimer);
    s.Run(0.2f);  // the screen's fade-in
    Click("Canvas/StartPanel/StartButton");
    s.Tick();
    bb::RenderSystem render;
    std::string skip;
    const int start = FilledWidth(render, "Canvas/HUD/TimerContainer/TimerBar", &skip);
    if (start < 0)
        GTEST_SKIP() << "no offscreen context: " << skip;
    const float total = s.timer().maxTime;
    s.Run(total * 0.5f);
    const float left = s.timer().maxTime / total;
    EXPECT_NEAR(FilledWidth(render, "Canvas/HUD/TimerContainer/TimerBar", &skip), start * left, 4);
}

TEST(PlayHudTest, CoinAndLoadCountersFollowWhatIsPicked) {
    PlayScene s(0);
    s.Start();
    s.Tick();
    EXPECT_EQ(TextOf("Canvas/StartPanel/LevelNumber"), "LEVEL 1");
    EXPECT_EQ(TextOf("Canvas/HUD/Load"), "0/ " + std::to_string(s.player().vacuumCapacity));
    // Walk the player onto an egg: it flies into the device and the load counter counts it.
    bb::GameObject* egg = bb::FindWithTag("coin");
    ASSERT_NE(egg, nullptr);
    s.player().transform()->SetPosition(egg->transform()->position());
    s.Run(1.f);
    EXPECT_EQ(TextOf("Canvas/HUD/Load"), "1/ " + std::to_string(s.player().vacuumCapacity));
    // Coins paid into the purse (a crate's, a bonus) show at once.
    CurrencySO* purse = bb::FindGameObject("Canvas/HUD")->GetComponent<PlayHud>()->purse;
    ASSERT_NE(purse, nullptr);
    purse->AddCoins(53);
    s.Tick();
    EXPECT_EQ(TextOf("Canvas/HUD/CoinText"), std::to_string(purse->playerCurrency));
}

TEST(PlayHudTest, TheLosePanelSaysWhyAndTheWinPanelLightsStarsInTurn) {
    {
        PlayScene s(2);
        s.Start();
        s.Run(s.timer().maxTime + 0.5f);
        ASSERT_TRUE(s.gm().gameOver);
        EXPECT_EQ(TextOf("Canvas/LosePanel/LoseReason"), "Time is up!");
    }
    {
        PlayScene s(0);
        s.Start();
        s.Tick();
        s.gm().totalEggsLeft = 0;
        s.gm().PlayerWin();  // three stars: no egg and no chick left
        s.Tick();
        auto* reveal = bb::FindGameObject("Canvas/WinPanel")->GetComponent<StarsReveal>();
        ASSERT_NE(reveal, nullptr);
        EXPECT_EQ(reveal->shown(), 0) << "the stars start out dark";
        std::vector<int> shown;
        for (int i = 0; i < 6; ++i) {
            s.Run(0.2f);
            shown.push_back(reveal->shown());
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 3, 3}));
    }
}

}  // namespace
