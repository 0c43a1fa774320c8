/*
 * Passes ad requests to the platform's ad service and turns its callbacks into log lines. A
 * screen's Start asks its AdsManager to initialize and then to show or load an ad; results come
 * back later through the manager's listener methods. Each log line goes through the static
 * OnDebugLog list to the enabled screens, which add it to their own text. A completed show also
 * travels on to RewardedAds, which fires the reward list.
 */
#include "services/ads_manager.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/app_services.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

// Static, so the list is shared by all managers and outlives each of them. Subscribers have to
// remove themselves.
AdsManager::DebugEvent AdsManager::OnDebugLog;

void AdsManager::Awake() {
    // A reference set beforehand wins; the search only fills a gap.
    if (!rewardedAds)
        rewardedAds = bb::FindObjectOfType<RewardedAds>();
    // The identifier is the game's setting, whatever the field held.
    GAME_ID = bb::Services::Settings().adGameId;
}

// The service was given this object as a raw listener, so it has to drop it before the object
// goes. Each cast selects one of the three listener bases, since a bare this would fit all of
// them.
void AdsManager::OnDestroy() {
    bb::Services::Ads().Forget(static_cast<bb::AdInitializationListener*>(this));
    bb::Services::Ads().Forget(static_cast<bb::AdLoadListener*>(this));
    bb::Services::Ads().Forget(static_cast<bb::AdShowListener*>(this));
}

// The support test only decides whether the line is logged; initialization is requested either
// way. Several screens may call this on the same manager, so it can run more than once.
void AdsManager::Initialize() {
    bb::AdService& ads = bb::Services::Ads();
    if (ads.isSupported())
        DebugLog("<color=blue>" + bb::AppServices::Platform() +
                 " supported by Advertisement </color>");
    ads.Initialize(GAME_ID, testMode, this);
}

// The position is passed on before the banner is requested, so this show uses the current
// bannerPosition.
void AdsManager::ShowBanner() {
    bb::AdService& ads = bb::Services::Ads();
    ads.SetBannerPosition(bannerPosition);
    ads.ShowBanner(BANNER_PLACEMENT);
}

void AdsManager::HideBanner() {
    bb::Services::Ads().HideBanner(false);
}

// Only starts the load. The outcome arrives in OnAdLoaded or OnAdFailedToLoad, and showing is a
// separate request.
void AdsManager::LoadRewardedAd() {
    bb::Services::Ads().Load(REWARDED_VIDEO_PLACEMENT, this);
}

void AdsManager::ShowRewardedAd() {
    bb::Services::Ads().Show(REWARDED_VIDEO_PLACEMENT, this);
}

void AdsManager::LoadNonRewardedAd() {
    bb::Services::Ads().Load(VIDEO_PLACEMENT, this);
}

void AdsManager::ShowNonRewardedAd() {
    bb::Services::Ads().Show(VIDEO_PLACEMENT, this);
}

// Takes effect at the next Initialize, which is where GAME_ID is read. The argument is a copy of
// its own, so it can be moved from.
void AdsManager::OnGameIDFieldChanged(std::string newInput) {
    GAME_ID = std::move(newInput);
}

// Like the identifier, the flag is read only in Initialize; toggling it does not restart the
// service.
void AdsManager::ToggleTestMode(bool isOn) {
    testMode = isOn;
}

// Needs no manager instance. Subscribers run before the log is written, so anything they log
// themselves appears ahead of this line.
void AdsManager::DebugLog(const std::string& msg) {
    if (OnDebugLog.listenerCount() > 0)
        OnDebugLog.Invoke(msg);
    bb::Log::Info(msg);
}

void AdsManager::OnInitializationComplete() {
    DebugLog("Init Success");
}

void AdsManager::OnInitializationFailed(bb::AdInitializationError error,
                                        const std::string& message) {
    DebugLog(std::string("Init Failed: [") + bb::NameOf(error) + "]: " + message);
}

void AdsManager::OnAdLoaded(const std::string& placement) {
    DebugLog("Load Success: " + placement);
}

void AdsManager::OnAdFailedToLoad(const std::string& placement, bb::AdLoadError error,
                                  const std::string& message) {
    DebugLog(std::string("Load Failed: [") + bb::NameOf(error) + ":" + placement + "] " + message);
}

// A failed show is only logged; the reward path starts solely from OnAdShowComplete.
void AdsManager::OnAdShowFailure(const std::string& /*placement*/, bb::AdShowError error,
                                 const std::string& message) {
    DebugLog(std::string(kShowFailure) + ": [" + bb::NameOf(error) + "]: " + message);
}

void AdsManager::OnAdShowStart(const std::string& placement) {
    DebugLog(std::string(kShowStart) + ": " + placement);
}

void AdsManager::OnAdShowClick(const std::string& placement) {
    DebugLog(std::string(kShowClick) + ": " + placement);
}

void AdsManager::OnAdShowComplete(const std::string& placement, bb::AdShowCompletionState state) {
    DebugLog(std::string(kShowComplete) + ": [" + bb::NameOf(state) + "]: " + placement);
    // Every completed show rewards, whatever the placement and however it ended.
    if (RewardedAds* rewarded = rewardedAds.get())
        rewarded->AfterWatchingRewardedAd();
}

void AdsScreen::Awake() {
    if (!adsManager)
        adsManager = bb::FindObjectOfType<AdsManager>();
}

// A subscription id of 0 means "not subscribed", so enabling twice in a row still adds one
// listener and each message is appended once.
void AdsScreen::OnEnable() {
    if (subscription_ == 0)
        subscription_ = AdsManager::OnDebugLog.AddListener(
            [this](const std::string& msg) { HandleDebugLog(msg); });
}

// The listener captures this, so it must leave the static list while the screen still exists.
// Resetting the id lets the next OnEnable subscribe again.
void AdsScreen::OnDisable() {
    if (subscription_ != 0)
        AdsManager::OnDebugLog.RemoveListener(subscription_);
    subscription_ = 0;
}

// Each message is framed by line breaks: the initial "DEBUG LOG: \n" becomes "DEBUG LOG: \n\nInit
// Success\n". The whole history is kept, and a screen whose showsLog() is false still collects it
// without displaying it.
void AdsScreen::HandleDebugLog(std::string msg) {
    textLog = textLog + "\n" + msg + "\n";
    if (showsLog())
        if (bb::Text* text = debugLogText.get())
            text->SetText(textLog);
}

// The banner is requested right after initialization is, without waiting for
// OnInitializationComplete. With no manager found the screen does nothing.
void BannerAds::Start() {
    if (AdsManager* m = adsManager.get()) {
        m->Initialize();
        m->ShowBanner();
    }
}

void InterstitialAds::Start() {
    if (AdsManager* m = adsManager.get()) {
        m->Initialize();
        m->LoadNonRewardedAd();
    }
}

// The log line records the request, not an ad on screen: it is written even when there is no
// manager.
void InterstitialAds::ShowInterstitialAd() {
    if (AdsManager* m = adsManager.get())
        m->ShowNonRewardedAd();
    bb::Log::Info("<color=blue> Showing Interstitial Ad.. </color>");
}

void RewardedAds::Start() {
    if (AdsManager* m = adsManager.get()) {
        m->Initialize();
        m->LoadRewardedAd();
    }
}

void RewardedAds::ShowRewardedAd() {
    if (AdsManager* m = adsManager.get())
        m->ShowRewardedAd();
}

// Reached from the manager after a completed show, and also registered as an operation, so the
// reward list can be fired without an ad.
void RewardedAds::AfterWatchingRewardedAd() {
    watchedRewardedAd.Invoke();
    bb::Log::Info("<color=orange> Thanks for watching the Ad. </color>");
}

// Loads the same non-rewarded placement as InterstitialAds; the two differ in their log line and
// in what triggers the show.
void ForcedAd::Start() {
    if (AdsManager* m = adsManager.get()) {
        m->Initialize();
        m->LoadNonRewardedAd();
    }
}

void ForcedAd::ShowForcedAd() {
    if (AdsManager* m = adsManager.get())
        m->ShowNonRewardedAd();
    bb::Log::Info("<color=blue> Showing Forced Ad.. </color>");
}

void RegisterAdsManager(bb::TypeRegistry& r) {
    r.Enum<bb::BannerPosition>("BannerPosition")
        .Entry("TopLeft", bb::BannerPosition::TopLeft)
        .Entry("TopCenter", bb::BannerPosition::TopCenter)
        .Entry("TopRight", bb::BannerPosition::TopRight)
        .Entry("BottomLeft", bb::BannerPosition::BottomLeft)
        .Entry("BottomCenter", bb::BannerPosition::BottomCenter)
        .Entry("BottomRight", bb::BannerPosition::BottomRight)
        .Entry("Center", bb::BannerPosition::Center);
    // The strings are the names under which members are registered. They are separate from the C++
    // identifiers, so renaming a member leaves its registered name unchanged until the string is
    // edited too.
    r.Class<AdsManager, bb::Behaviour>("AdsManager")
        .Field("GAME_ID", &AdsManager::GAME_ID)
        .Field("bannerPosition", &AdsManager::bannerPosition)
        .Field("testMode", &AdsManager::testMode)
        .Field("showBanner", &AdsManager::showBanner)
        .Field("rewardedAds", &AdsManager::rewardedAds)
        .Operation("Initialize", &AdsManager::Initialize)
        .Operation("ShowBanner", &AdsManager::ShowBanner)
        .Operation("HideBanner", &AdsManager::HideBanner)
        .Operation("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .Operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .Operation("LoadNonRewardedAd", &AdsManager::LoadNonRewardedAd)
        .Operation("ShowNonRewardedAd", &AdsManager::ShowNonRewardedAd)
        .Operation("OnGameIDFieldChanged", &AdsManager::OnGameIDFieldChanged)
        .Operation("ToggleTestMode", &AdsManager::ToggleTestMode);
    r.Class<AdsScreen, bb::Behaviour>("AdsScreen")
        .Field("adsManager", &AdsScreen::adsManager)
        .Field("debugLogText", &AdsScreen::debugLogText)
        .Field("textLog", &AdsScreen::textLog)
        .Operation("HandleDebugLog", &AdsScreen::HandleDebugLog);
    // AdsScreen is named as the base, so the shared fields are listed once, there, and not
    // repeated for the four screens.
    r.Class<BannerAds, AdsScreen>("BannerAds");
    r.Class<InterstitialAds, AdsScreen>("InterstitialAds")
        .Operation("ShowInterstitialAd", &InterstitialAds::ShowInterstitialAd);
    r.Class<RewardedAds, AdsScreen>("RewardedAds")
        .Field("watchedRewardedAd", &RewardedAds::watchedRewardedAd)
        .Operation("ShowRewardedAd", &RewardedAds::ShowRewardedAd)
        .Operation("AfterWatchingRewardedAd", &RewardedAds::AfterWatchingRewardedAd);
    r.Class<ForcedAd, AdsScreen>("ForcedAd").Operation("ShowForcedAd", &ForcedAd::ShowForcedAd);
}
