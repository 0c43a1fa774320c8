// The ad manager and the per-screen ad behaviours against the local advertising SDK: the
// callbacks' debug lines, the reward on every completed show, the debug subscription, and the
// stand-in banner and full-screen ad as drawn.
#include "services/ads_manager.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/services/local_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services_fixture.h"

namespace {

class AdsTest : public ServicesFixture {
protected:
    AdsManager* manager = nullptr;
    int rewards = 0;

    bb::LocalAdService& Sdk() { return *bb::Services::Local<bb::LocalAdService>(); }

    AdsManager* MakeManager() {
        manager = Make("AdsManager")->AddComponent<AdsManager>();
        return manager;
    }
    RewardedAds* MakeRewarded() {
        auto* r = Make("Rewarded")->AddComponent<RewardedAds>();
        if (manager)
            r->adsManager = manager;
        r->watchedRewardedAd.AddListener([this] { ++rewards; });
        return r;
    }
};

TEST_F(AdsTest, SkippedRewardedVideoAndInterstitialEndBothReward) {
    RewardedAds* rewarded = MakeRewarded();
    MakeManager();
    rewarded->adsManager = manager;
    auto* interstitial = Make("Interstitial")->AddComponent<InterstitialAds>();
    EXPECT_EQ(manager->GAME_ID, "1234567");  // the setting, not the field
    EXPECT_EQ(manager->rewardedAds.get(), rewarded);
    Run(1.5f);  // initialise and load both placements
    EXPECT_TRUE(log.Contains("Linux supported by Advertisement"));
    EXPECT_TRUE(log.Contains("Init Success"));
    EXPECT_TRUE(log.Contains("Load Success: rewardedVideo"));
    EXPECT_TRUE(log.Contains("Load Success: video"));

    rewarded->ShowRewardedAd();
    EXPECT_TRUE(log.Contains("OnAdShowStart: rewardedVideo"));
    Run(1.f);
    Sdk().Close();  // skipped before the countdown ends
    EXPECT_TRUE(log.Contains("OnAdShowComplete: [SKIPPED]: rewardedVideo"));
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(log.Contains("Thanks for watching the Ad."));

    interstitial->ShowInterstitialAd();
    EXPECT_TRUE(log.Contains("Showing Interstitial Ad.."));
    Sdk().Close();  // a video cannot be left before its countdown ends
    EXPECT_TRUE(Sdk().isShowing());
    Run(6.f);
    Sdk().Close();
    EXPECT_TRUE(log.Contains("OnAdShowComplete: [COMPLETED]: video"));
    EXPECT_EQ(rewards, 2);
}

TEST_F(AdsTest, RefusedShowsAndFailedLoadsGiveTheirDebugLines) {
    MakeManager();
    manager->ShowRewardedAd();  // before initialisation
    Run(0.1f);
    EXPECT_TRUE(log.Contains("OnAdShowFailure: [NOT_INITIALIZED]: "));
    manager->Initialize();
    Run(0.5f);
    manager->ShowNonRewardedAd();  // never loaded
    Run(0.1f);
    EXPECT_TRUE(log.Contains("OnAdShowFailure: [NOT_READY]: placement 'video' is not loaded"));
    Sdk().SetLoadFailure(bb::AdLoadError::NoFill);
    manager->LoadNonRewardedAd();
    Run(1.f);
    EXPECT_TRUE(log.Contains("Load Failed: [NO_FILL:video] "));

    // A bad game id fails the initialisation of a fresh SDK.
    Install(Settings());
    manager->OnGameIDFieldChanged("12ab");
    manager->Initialize();
    Run(0.5f);
    EXPECT_TRUE(log.Contains("Init Failed: [INVALID_ARGUMENT]: the game id '12ab'"));
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, ScreenBehaviourLogsOnlyWhileEnabled) {
    MakeManager();
    auto* banner = Make("Banner")->AddComponent<BannerAds>();
    bb::GameObject* textObject = Make("DebugText");
    banner->debugLogText = textObject->AddComponent<bb::Text>();
    RewardedAds* rewarded = MakeRewarded();
    AdsManager::DebugLog("first");
    EXPECT_EQ(banner->textLog, "DEBUG LOG: \n\nfirst\n");
    EXPECT_EQ(banner->debugLogText->text, banner->textLog);
    EXPECT_EQ(rewarded->textLog, "DEBUG LOG: \n\nfirst\n");  // kept, never shown

    banner->SetEnabled(false);
    AdsManager::DebugLog("while off");
    banner->SetEnabled(true);
    AdsManager::DebugLog("back");
    EXPECT_EQ(banner->textLog, "DEBUG LOG: \n\nfirst\n\nback\n");
}

TEST_F(AdsTest, StandInsAreDrawnWithTestLabelAndCountdown) {
    // The shipped looks, as the game loads them.
    bb::GameObject* bannerLook = Make("AdBanner");
    bannerLook->AddComponent<bb::Canvas>();
    bb::GameObject* strip =
        rt.scenes().activeScene().CreateGameObject("Strip", bannerLook->transform());
    auto* stripRect = strip->AddComponent<bb::RectTransform>();
    stripRect->sizeDelta = {1080.f, 160.f};
    strip->AddComponent<bb::Image>()->color = bb::Color{0.1f, 0.8f, 0.2f, 1.f};
    // A red tag at the strip's right end, where the shipped banner has its "TEST AD" label.
    bb::GameObject* tag = rt.scenes().activeScene().CreateGameObject("Tag", strip->transform());
    auto* tagRect = tag->AddComponent<bb::RectTransform>();
    tagRect->anchorMin = tagRect->anchorMax = tagRect->pivot = {1.f, 0.5f};
    tagRect->sizeDelta = {100.f, 100.f};
    tag->AddComponent<bb::Image>()->color = bb::Color{0.9f, 0.1f, 0.1f, 1.f};
    bb::GameObject* fullLook = Make("AdStandIn");
    fullLook->AddComponent<bb::Canvas>()->sortingOrder = 100;
    auto part = [&](const char* name, bb::Transform* under) {
        bb::GameObject* go = rt.scenes().activeScene().CreateGameObject(name, under);
        go->AddComponent<bb::RectTransform>();
        return go;
    };
    part("Countdown", fullLook->transform())->AddComponent<bb::Text>();
    bb::GameObject* close = part("CloseButton", fullLook->transform());
    close->AddComponent<bb::Button>();
    part("Label", close->transform())->AddComponent<bb::Text>();
    part("TestMode", fullLook->transform());
    bannerLook->SetActive(false);
    fullLook->SetActive(false);
    Sdk().SetLook(bannerLook, fullLook);

    MakeManager();
    Make("Banner")->AddComponent<BannerAds>();
    RewardedAds* rewarded = MakeRewarded();
    manager->rewardedAds = rewarded;
    Run(1.5f);
    ASSERT_TRUE(Sdk().bannerObject());
    bb::RenderSystem render;
    // On a screen narrower than the strip's design width, the strip still ends at the screen's
    // edges, so what sits at its right end stays in sight.
    bb::Screen::SetSize(60, 192);  // the layout follows the screen; the capture only draws it
    bb::Bitmap narrow = render.Capture(60, 192);
    ASSERT_FALSE(narrow.empty());
    const bb::Color right = narrow.PixelAt(57, 8);  // the tag, mid-way up the strip
    EXPECT_TRUE(right.r > 0.6f && right.g < 0.3f)
        << "the tag at the strip's right end is on screen";
    const bb::Color left = narrow.PixelAt(2, 4);
    EXPECT_TRUE(left.g > 0.6f && left.r < 0.3f) << "the strip reaches the left edge";
    bb::Screen::SetSize(108, 192);
    bb::Bitmap frame = render.Capture(108, 192);
    ASSERT_FALSE(frame.empty());
    auto green = [&](int x, int yFromBottom) {
        const bb::Color c = frame.PixelAt(x, yFromBottom);
        return c.g > 0.6f && c.r < 0.3f;
    };
    EXPECT_TRUE(green(54, 4)) << "the banner strip along the bottom";
    EXPECT_FALSE(green(54, 96)) << "nothing of it in the middle";

    rewarded->ShowRewardedAd();
    bb::GameObject* view = Sdk().fullScreenObject();
    ASSERT_TRUE(view);
    auto text = [&](const char* path) {
        return view->transform()->Find(path)->gameObject()->GetComponent<bb::Text>()->text;
    };
    EXPECT_EQ(text("Countdown"), "Reward in 6");
    EXPECT_EQ(text("CloseButton/Label"), "Skip");
    EXPECT_TRUE(view->transform()->Find("TestMode")->gameObject()->activeSelf());
    Run(2.f);
    EXPECT_EQ(text("Countdown"), "Reward in 4");
    Run(4.5f);
    EXPECT_EQ(text("CloseButton/Label"), "Close");
    // The drawn close button is what ends the show.
    view->transform()->Find("CloseButton")->gameObject()->GetComponent<bb::Button>()->Click();
    EXPECT_FALSE(Sdk().isShowing());
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(log.Contains("OnAdShowComplete: [COMPLETED]: rewardedVideo"));
}

}  // namespace
