// LocalAdService: the advertising SDK on this machine — a drawn banner strip and a full-screen
// stand-in ad (a house ad with a countdown and a close button) with the SDK's callbacks, timings
// and failures.
//
// The look comes from the game: two prototype hierarchies (interface canvases) given by SetLook.
// The backend fills in their named parts:
//   banner:      "Strip" (moved to the banner position), "TestMode" (shown in test mode)
//   full screen: "Kind" (Text: "Rewarded video" / "Video"), "Countdown" (Text: seconds left),
//                "CloseButton" (Button; its "Label" Text reads "Skip" or "Close"),
//                "Body" (Button: the ad's click), "TestMode" (shown in test mode)
// Without a look (tests, headless runs) everything works the same and nothing is drawn.
//
// A full-screen ad counts down in real time. A rewarded video can be skipped at any time (the
// show completes as skipped); a non-rewarded video offers its close button once the countdown
// is over. Closing after the countdown completes the show. A shown placement loads again by
// itself, so the next show finds it ready.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/object.h"
#include "platform/services/ads.h"

namespace bb {

class GameObject;

struct LocalAdSettings {
    bool supported = true;
    float initializeSeconds = 0.25f;  // until OnInitializationComplete
    float loadSeconds = 0.5f;         // until OnAdLoaded
    float videoSeconds = 5.f;         // countdown of a non-rewarded ad
    float rewardedSeconds = 6.f;      // countdown of a rewarded video
    std::string rewardedPlacement = "rewardedVideo";
    std::set<std::string> placements{"Banner", "video", "rewardedVideo"};
};

class LocalAdService final : public AdService {
public:
    explicit LocalAdService(LocalAdSettings settings = {});
    ~LocalAdService() override;

    // The prototypes to copy for the banner and the full-screen ad (not owned; may be null).
    void SetLook(const GameObject* banner, const GameObject* fullScreen);
    // Makes later loads fail with this error (nothing: loads succeed again).
    void SetLoadFailure(std::optional<AdLoadError> error) { loadFailure_ = error; }

    bool isSupported() const override { return settings_.supported; }
    bool isInitialized() const override { return init_ == Init::Ready; }
    void Initialize(const std::string& gameId, bool testMode,
                    AdInitializationListener* listener) override;
    void Load(const std::string& placement, AdLoadListener* listener) override;
    void Show(const std::string& placement, AdShowListener* listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placement) override;
    void HideBanner(bool destroy = false) override;
    void Forget(const void* listener) override;

    // What a player does with the full-screen ad (the drawn buttons call these).
    void Close();
    void ClickAd();

    // State, for the game's tests and the window.
    bool testMode() const { return testMode_; }
    const std::string& gameId() const { return gameId_; }
    bool IsLoaded(const std::string& placement) const { return loaded_.count(placement) > 0; }
    bool isShowing() const override { return showing_.has_value(); }
    const std::string& showingPlacement() const;
    float secondsLeft() const { return showing_ ? showing_->left : 0.f; }
    bool bannerShown() const { return bannerShown_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    GameObject* bannerObject() const;
    GameObject* fullScreenObject() const;

private:
    enum class Init { None, Starting, Ready, Failed };
    struct Showing {
        std::string placement;
        AdShowListener* listener;
        bool rewarded;
        float left;
        Ref<GameObject> view;
    };

    void Tick(float realSeconds);
    // Posts fn to the main thread after `seconds`, unless `listener` is forgotten first.
    void Later(float seconds, const void* listener, std::function<void()> fn);
    void StartLoad(const std::string& placement, AdLoadListener* listener, float delay);
    void Finish(AdShowCompletionState state);
    void RefreshFullScreen();
    void PlaceBanner();

    LocalAdSettings settings_;
    const GameObject* bannerLook_ = nullptr;
    const GameObject* fullScreenLook_ = nullptr;
    std::optional<AdLoadError> loadFailure_;
    Init init_ = Init::None;
    std::string gameId_;
    bool testMode_ = false;
    std::set<std::string> loaded_;
    std::map<std::string, AdLoadListener*> lastLoader_;  // reloads after a show go here
    std::optional<Showing> showing_;
    bool bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Ref<GameObject> banner_;
    std::map<std::uint64_t, const void*> owed_;  // callbacks not yet delivered, by id
    std::uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_;
    int ticker_ = 0;
};

}  // namespace bb
