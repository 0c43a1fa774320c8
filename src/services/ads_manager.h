// AdsManager and the per-screen ad behaviours: the advertising SDK wrapped for designers, its
// callbacks turned into debug lines, and the banner, interstitial, rewarded and forced ads.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/reflect/response_list.h"
#include "platform/services/ads.h"

namespace bb {
class Text;
class TypeRegistry;
}  // namespace bb

class RewardedAds;

class AdsManager : public bb::Behaviour,
                   public bb::AdInitializationListener,
                   public bb::AdLoadListener,
                   public bb::AdShowListener {
public:
    std::string GAME_ID;
    static constexpr const char* BANNER_PLACEMENT = "Banner";
    static constexpr const char* VIDEO_PLACEMENT = "video";
    static constexpr const char* REWARDED_VIDEO_PLACEMENT = "rewardedVideo";
    bb::BannerPosition bannerPosition = bb::BannerPosition::BottomCenter;
    bool testMode = true;
    bool showBanner = false;  // designer flag; nothing reads it
    // Every debug line the manager produces goes to these subscribers.
    using DebugEvent = bb::ResponseList<std::string>;
    static DebugEvent OnDebugLog;
    bb::Ref<RewardedAds> rewardedAds;

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    void ShowBanner();
    void HideBanner();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void LoadNonRewardedAd();
    void ShowNonRewardedAd();
    void OnGameIDFieldChanged(std::string newInput);
    void ToggleTestMode(bool isOn);
    // Sends msg to the subscribers of OnDebugLog, then to the debug log.
    static void DebugLog(const std::string& msg);

    // The SDK's callbacks.
    void OnInitializationComplete() override;
    void OnInitializationFailed(bb::AdInitializationError error,
                                const std::string& message) override;
    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, bb::AdLoadError error,
                          const std::string& message) override;
    void OnAdShowFailure(const std::string& placement, bb::AdShowError error,
                         const std::string& message) override;
    void OnAdShowStart(const std::string& placement) override;
    void OnAdShowClick(const std::string& placement) override;
    void OnAdShowComplete(const std::string& placement, bb::AdShowCompletionState state) override;
};

// What the four per-screen ad behaviours share: the manager, and the debug log they keep and show.
class AdsScreen : public bb::Behaviour {
public:
    bb::Ref<AdsManager> adsManager;
    bb::Ref<bb::Text> debugLogText;
    std::string textLog = "DEBUG LOG: \n";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleDebugLog(std::string msg);

protected:
    // Whether the accumulated log is also shown in debugLogText.
    virtual bool showsLog() const { return true; }

private:
    bb::ListenerId subscription_ = 0;
};

class BannerAds : public AdsScreen {
public:
    void Start() override;
};

class InterstitialAds : public AdsScreen {
public:
    void Start() override;
    void ShowInterstitialAd();
};

class RewardedAds : public AdsScreen {
public:
    bb::ResponseList<> watchedRewardedAd;  // the reward

    void Start() override;
    void ShowRewardedAd();
    void AfterWatchingRewardedAd();

protected:
    bool showsLog() const override { return false; }
};

class ForcedAd : public AdsScreen {
public:
    void Start() override;
    void ShowForcedAd();
};

void RegisterAdsManager(bb::TypeRegistry& registry);
