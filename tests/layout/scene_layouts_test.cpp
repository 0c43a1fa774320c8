// Every screen of the game laid out on every shape a player has: portrait phones from 9:16 to
// 9:21 (with a notch and a gesture bar), tablets both ways and landscape desktops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/brambleby/game_session.h"
#include "data/persistent_keys.h"
#include "frontend/pause_menu.h"
#include "layout/layout_check.h"
#include "layout/screen_shapes.h"
#include "level/game_manager.h"
#include "platform/core/runtime.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"
#include "support/test_session.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class SceneLayouts : public ::testing::Test {
protected:
    SceneLayouts() : session_(TestSessionOptions()) {
        const bb::Result<> opened = session_.Open();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    }
    ~SceneLayouts() override { UseScreen(kDefaultShape); }

    bb::Runtime& rt() { return session_.runtime(); }
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) rt().Tick(kFrame);
    }
    void Load(const char* scene) {
        ASSERT_TRUE(rt().scenes().LoadScene(scene)) << scene;
        Run(0.1f);
    }
    void Show(const char* path, bool on) {
        // Panels are found while hidden too: below the active canvas.
        bb::GameObject* canvas = bb::FindGameObject("Canvas");
        ASSERT_NE(canvas, nullptr);
        bb::Transform* t = canvas->transform()->Find(path);
        bb::GameObject* go = t ? t->gameObject() : nullptr;
        ASSERT_NE(go, nullptr) << path;
        go->SetActive(on);
        rt().Tick(kFrame);
    }

    // Checks what is on screen now at every shape, one frame after the screen took it (as after
    // a phone turns), and records the faults under `what`.
    void CheckEveryShape(const std::string& what) {
        for (const ScreenShape& shape : kScreenShapes) {
            UseScreen(shape);
            rt().Tick(kFrame);
            std::string faults;
            for (const std::string& fault : CheckLayout(painter_)) faults += "\n  " + fault;
            if (!faults.empty())
                ADD_FAILURE() << what << " at " << shape.name << ":" << faults;
        }
        UseScreen(kDefaultShape);
        rt().Tick(kFrame);
    }

    GameSession session_;
    bb::UiPainter painter_;
};

TEST_F(SceneLayouts, LoadingScreen) {
    Load("LoadingScene");
    CheckEveryShape("the loading screen");
}

TEST_F(SceneLayouts, MainMenuWithSettingsAndQuit) {
    Load("MainLevel");
    Run(1.f);  // sign-in answers and the banner comes up
    CheckEveryShape("the main menu");
    Show("SettingsPanel", true);
    CheckEveryShape("the settings panel");
    Show("SettingsPanel", false);
    Show("QuitPanel", true);
    CheckEveryShape("the quit panel");
}

TEST_F(SceneLayouts, FarmLevelCardsAndShopWithTheirPopUps) {
    Load("FarmScene");
    CheckEveryShape("the farm");
    Show("TutPopup", true);
    CheckEveryShape("the farm's pop-up");
    Load("LevelSelect");
    CheckEveryShape("the level cards");
    Load("ShopScene");
    CheckEveryShape("the shop");
    Show("Info", true);
    CheckEveryShape("the shop's upgrade pop-up");
    Show("Info", false);
    Show("NotEnoughCoins", true);
    CheckEveryShape("the shop's not-enough-coins note");
}

TEST_F(SceneLayouts, MenusOfAPlayerWellOnTheWay) {
    // Stars and chicks show on the cards only once earned, and a big purse widens the badge.
    keys::Write(keys::HighestLevelID, 9);
    for (int level = 0; level < 9; ++level) {
        keys::Write(keys::Stars, level, 1 + level % 3);
        keys::Write(keys::Chicks, level, level % 4);
    }
    keys::Write(keys::currency, 123456);
    Load("LevelSelect");
    CheckEveryShape("the level cards with stars");
    Load("FarmScene");
    CheckEveryShape("the farm with progress");
    Load("ShopScene");
    CheckEveryShape("the shop with a big purse");
    Load("MainLevel");
    Run(1.f);
    CheckEveryShape("the main menu with a big purse");
}

TEST_F(SceneLayouts, PlayScreenWithItsPanelsAndAds) {
    // The timed level shows the countdown in the HUD as well.
    ASSERT_TRUE(session_.PlayLevel(2).ok());
    Run(0.1f);
    CheckEveryShape("the start panel");
    bb::FindGameObject("Canvas/StartPanel/StartButton")
        ->GetComponent<bb::Button>()
        ->onClick.Invoke();
    Run(0.5f);
    CheckEveryShape("the HUD");
    bb::FindObjectOfType<PauseMenu>()->Open();
    rt().Tick(kFrame);
    CheckEveryShape("the pause panel");
    bb::FindObjectOfType<PauseMenu>()->Resume();
    GameManager::instance->PlayerLose();
    Run(1.f);
    CheckEveryShape("the lose panel");
    bb::FindObjectOfType<RewardedAds>()->ShowRewardedAd();
    Run(0.2f);
    CheckEveryShape("the rewarded ad");

    ASSERT_TRUE(session_.PlayLevel(0).ok());
    Run(0.1f);
    // The panel itself, not the forced ad that may come over it (checked above as the same
    // stand-in).
    bb::FindGameObject("ForcedAdOnWin")->SetActive(false);
    GameManager::instance->StartGame();
    GameManager::instance->CloseInstruction();
    GameManager::instance->totalEggsLeft = 0;
    GameManager::instance->PlayerWin();
    Run(2.f);
    CheckEveryShape("the win panel");
}

}  // namespace
