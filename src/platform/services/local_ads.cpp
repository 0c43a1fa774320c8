/*
 * Simulates an advertising SDK with delayed callbacks and optional views copied from prototypes.
 * Initialize and Load queue their outcomes through Later, which ties each one to a listener so
 * that Forget can withdraw it. Show uses up a loaded placement and fills showing_, Tick runs its
 * countdown down to zero, and Close ends it through Finish, which reports the result and queues
 * the next load. The banner is separate from this cycle and needs only a started or starting SDK.
 * Since posted work and button handlers hold a bare this, they check alive_ before they run.
 */
#include "platform/services/local_ads.h"

#include <cctype>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/services/main_thread.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bb {

const char* NameOf(AdInitializationError error) {
    switch (error) {
        case AdInitializationError::Unknown:
            return "UNKNOWN";
        case AdInitializationError::InternalError:
            return "INTERNAL_ERROR";
        case AdInitializationError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdInitializationError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a missing case.
    return "UNKNOWN";
}

const char* NameOf(AdLoadError error) {
    switch (error) {
        case AdLoadError::Unknown:
            return "UNKNOWN";
        case AdLoadError::InitializeFailed:
            return "INITIALIZE_FAILED";
        case AdLoadError::InternalError:
            return "INTERNAL_ERROR";
        case AdLoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdLoadError::NoFill:
            return "NO_FILL";
        case AdLoadError::Timeout:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* NameOf(AdShowError error) {
    switch (error) {
        case AdShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case AdShowError::NotReady:
            return "NOT_READY";
        case AdShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case AdShowError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdShowError::NoConnection:
            return "NO_CONNECTION";
        case AdShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case AdShowError::InternalError:
            return "INTERNAL_ERROR";
        case AdShowError::Unknown:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

const char* NameOf(AdShowCompletionState state) {
    switch (state) {
        case AdShowCompletionState::Skipped:
            return "SKIPPED";
        case AdShowCompletionState::Completed:
            return "COMPLETED";
        case AdShowCompletionState::Unknown:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

const char* NameOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft:
            return "TOP_LEFT";
        case BannerPosition::TopCenter:
            return "TOP_CENTER";
        case BannerPosition::TopRight:
            return "TOP_RIGHT";
        case BannerPosition::BottomLeft:
            return "BOTTOM_LEFT";
        case BannerPosition::BottomCenter:
            return "BOTTOM_CENTER";
        case BannerPosition::BottomRight:
            return "BOTTOM_RIGHT";
        case BannerPosition::Center:
            return "CENTER";
    }
    // Unlike the other overloads there is no unknown value here, so the fallback is the position a
    // new service starts with.
    return "BOTTOM_CENTER";
}

namespace {

// An advertising game identifier is a 7-digit decimal number.
bool ValidGameId(const std::string& id) {
    if (id.size() != 7)
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    for (char c : id)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Finds a component by the path of its object below root. A null root or a missing path gives
// null, so callers can run without a look or with one that lacks some parts.
template <typename T>
T* Part(GameObject* root, std::string_view path) {
    if (!root)
        return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

GameObject* PartObject(GameObject* root, std::string_view path) {
    if (!root)
        return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Copies a look into the scene, kept across scene loads.
GameObject* MakeView(const GameObject* look) {
    // Null is a normal result here: without a look or a runtime the service goes on and draws
    // nothing.
    if (!look || !Runtime::HasCurrent())
        return nullptr;
    Runtime& rt = Runtime::Current();
    GameObject* view = rt.Instantiate(*look);
    if (!view)
        return nullptr;
    // The prototype may be inactive, so the copy is switched on explicitly.
    view->SetActive(true);
    rt.scenes().DontDestroyOnLoad(*view);
    return view;
}

// Clears the reference even when no runtime is left to destroy the object, so the caller never
// keeps an old view.
void DestroyView(Ref<GameObject>& view) {
    if (GameObject* go = view.get(); go && Runtime::HasCurrent())
        Runtime::Current().Destroy(go);
    view = nullptr;
}

}  // namespace

LocalAdService::LocalAdService(LocalAdSettings settings)
    : settings_(std::move(settings)), alive_(std::make_shared<bool>(true)) {
    ticker_ = MainThread::AddTicker([this](float dt) { Tick(dt); });
}

// The ticker goes first so that no Tick reaches a half-destroyed service. Clearing the flag then
// turns posted callbacks and button handlers into no-ops before the views are taken down.
LocalAdService::~LocalAdService() {
    MainThread::RemoveTicker(ticker_);
    *alive_ = false;
    DestroyView(banner_);
    if (showing_)
        DestroyView(showing_->view);
}

void LocalAdService::SetLook(const GameObject* banner, const GameObject* fullScreen) {
    bannerLook_ = banner;
    fullScreenLook_ = fullScreen;
}

// Each callback gets an id in owed_, and the entry's presence is its permission to run. Forget
// removes entries by listener, so the posted function finds nothing to erase and returns. The
// alive check must come first, since owed_ belongs to the service. A null listener is accepted,
// and fn still runs for its effect on the service.
void LocalAdService::Later(float seconds, const void* listener, std::function<void()> fn) {
    const std::uint64_t id = nextId_++;
    owed_[id] = listener;
    std::weak_ptr<bool> alive = alive_;
    MainThread::PostAfter(seconds, [this, alive, id, fn = std::move(fn)] {
        auto a = alive.lock();
        if (!a || !*a || owed_.erase(id) == 0)
            return;
        fn();
    });
}

// Listener pointers are kept in three places: queued callbacks, the loader to use for reloads, and
// the current show. An ad on screen stays there and merely reports to nobody.
void LocalAdService::Forget(const void* listener) {
    std::erase_if(owed_, [listener](const auto& e) { return e.second == listener; });
    std::erase_if(lastLoader_, [listener](const auto& e) { return e.second == listener; });
    if (showing_ && showing_->listener == listener)
        showing_->listener = nullptr;
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode,
                                AdInitializationListener* listener) {
    // Only None and Failed pass, so a start refused for its game id can be tried again with
    // another.
    if (init_ == Init::Starting || init_ == Init::Ready)
        return;  // the SDK ignores repeated initialisation
    gameId_ = gameId;
    testMode_ = testMode;
    // The state turns to Failed at once, while the listener hears of it after the usual start
    // delay.
    if (!ValidGameId(gameId)) {
        init_ = Init::Failed;
        Later(settings_.initializeSeconds, listener, [listener, gameId] {
            if (listener)
                listener->OnInitializationFailed(
                    AdInitializationError::InvalidArgument,
                    "the game id '" + gameId + "' is not a 7-digit number");
        });
        return;
    }
    // Set before the callback is queued, so loads and banners asked for in the meantime count as
    // made during the start.
    init_ = Init::Starting;
    Log::Info("Ads: starting with game id " + gameId + (testMode ? " in test mode" : ""));
    Later(settings_.initializeSeconds, listener, [this, listener] {
        init_ = Init::Ready;
        if (listener)
            listener->OnInitializationComplete();
    });
}

void LocalAdService::Load(const std::string& placement, AdLoadListener* listener) {
    StartLoad(placement, listener, settings_.loadSeconds);
}

void LocalAdService::StartLoad(const std::string& placement, AdLoadListener* listener,
                               float delay) {
    // The latest load of a placement decides who hears about its reload after a show, even if that
    // listener is null.
    lastLoader_[placement] = listener;
    // A load asked for while the SDK starts waits for it.
    if (init_ == Init::Starting)
        delay += settings_.initializeSeconds;
    // The outcome is decided when the delay ends, not when the load is asked for. With the default
    // settings, a load made during the start is judged after 0.5 + 0.25 = 0.75 seconds, and a
    // failure set by then applies to it.
    Later(delay, listener, [this, placement, listener] {
        auto fail = [&](AdLoadError error, const std::string& message) {
            if (listener)
                listener->OnAdFailedToLoad(placement, error, message);
        };
        if (init_ != Init::Ready)
            return fail(AdLoadError::InitializeFailed, "the SDK is not initialised");
        if (!settings_.placements.count(placement))
            return fail(AdLoadError::InvalidArgument, "no placement '" + placement + "'");
        if (loadFailure_)
            return fail(*loadFailure_, "no ad to show for '" + placement + "'");
        // Marked as loaded before the listener is told, so OnAdLoaded may call Show for this
        // placement directly.
        loaded_.insert(placement);
        if (listener)
            listener->OnAdLoaded(placement);
    });
}

// The checks run in a fixed order: SDK not ready, another ad showing, placement not loaded. A
// refusal goes through Later with zero delay instead of calling the listener from here, so it is
// subject to Forget like other queued callbacks.
void LocalAdService::Show(const std::string& placement, AdShowListener* listener) {
    auto refuse = [&](AdShowError error, std::string message) {
        Later(0.f, listener, [listener, placement, error, message] {
            if (listener)
                listener->OnAdShowFailure(placement, error, message);
        });
    };
    if (init_ != Init::Ready)
        return refuse(AdShowError::NotInitialized, "the SDK is not initialised");
    if (showing_)
        return refuse(AdShowError::AlreadyShowing, "an ad is showing already");
    if (!loaded_.count(placement))
        return refuse(AdShowError::NotReady, "placement '" + placement + "' is not loaded");
    // One load pays for one show. Finish queues the next load, and until that succeeds the
    // placement counts as not ready.
    loaded_.erase(placement);
    const bool rewarded = placement == settings_.rewardedPlacement;
    // The last two values are the countdown, 6 seconds for the rewarded placement or 5 for others
    // by default, and a view that stays empty when there is no look.
    showing_ = Showing{placement, listener, rewarded,
                       rewarded ? settings_.rewardedSeconds : settings_.videoSeconds, nullptr};
    std::weak_ptr<bool> alive = alive_;
    if (GameObject* view = MakeView(fullScreenLook_)) {
        showing_->view = view;
        if (GameObject* test = PartObject(view, "TestMode"))
            test->SetActive(testMode_);
        if (Text* kind = Part<Text>(view, "Kind"))
            kind->SetText(rewarded ? "Rewarded video" : "Video");
        // The handlers capture this, and a button could still be clicked after the service is
        // gone, so each handler is wrapped in the same alive check that Later uses.
        auto guarded = [alive](auto fn) {
            return [alive, fn] {
                if (auto a = alive.lock(); a && *a)
                    fn();
            };
        };
        if (Button* close = Part<Button>(view, "CloseButton"))
            close->onClick.AddListener(guarded([this] { Close(); }));
        if (Button* body = Part<Button>(view, "Body"))
            body->onClick.AddListener(guarded([this] { ClickAd(); }));
    }
    // Sets the countdown and the close button now; otherwise the copy would show the prototype's
    // own texts until the first tick.
    RefreshFullScreen();
    Log::Info("Ads: showing '" + placement + "'");
    // Called directly and last, when showing_ is complete, so the listener can already query the
    // running ad.
    if (listener)
        listener->OnAdShowStart(placement);
}

// Stops at exactly zero and leaves the ad up: reaching the end only unlocks completion, and the
// show ends when Close is called.
void LocalAdService::Tick(float realSeconds) {
    if (!showing_ || showing_->left <= 0.f)
        return;
    showing_->left = std::max(0.f, showing_->left - realSeconds);
    RefreshFullScreen();
}

void LocalAdService::RefreshFullScreen() {
    if (!showing_)
        return;
    GameObject* view = showing_->view.get();
    const bool over = showing_->left <= 0.f;
    if (Text* countdown = Part<Text>(view, "Countdown")) {
        // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; the number never shows 0 while
        // time remains.
        const int seconds = static_cast<int>(std::ceil(showing_->left));
        countdown->SetText(over ? std::string(showing_->rewarded ? "Reward earned" : "")
                                : (showing_->rewarded ? "Reward in " : "") +
                                      std::to_string(seconds));
    }
    // A rewarded ad has its button throughout, first as "Skip"; a plain video gets it only at
    // zero, so there it appears as "Close".
    if (GameObject* close = PartObject(view, "CloseButton"))
        close->SetActive(over || showing_->rewarded);
    if (Text* label = Part<Text>(view, "CloseButton/Label"))
        label->SetText(over ? "Close" : "Skip");
}

void LocalAdService::Close() {
    if (!showing_)
        return;
    // The hidden button does not cover direct calls to Close, so the rule is kept here too. With 2
    // seconds left a rewarded ad finishes as Skipped and a plain video stays; at 0 both finish as
    // Completed.
    if (showing_->left > 0.f && !showing_->rewarded)
        return;  // a non-rewarded video cannot be left before its countdown ends
    Finish(showing_->left > 0.f ? AdShowCompletionState::Skipped
                                : AdShowCompletionState::Completed);
}

// Reports the click only; the countdown and the view are left as they are.
void LocalAdService::ClickAd() {
    if (showing_ && showing_->listener)
        showing_->listener->OnAdShowClick(showing_->placement);
}

// Requires a current show, which Close checks. The show is moved out and showing_ cleared before
// the listener is called, so OnAdShowComplete may start another loaded placement without being
// refused as already showing.
void LocalAdService::Finish(AdShowCompletionState state) {
    Showing done = std::move(*showing_);
    showing_.reset();
    DestroyView(done.view);
    Log::Info(std::string("Ads: '") + done.placement + "' closed (" + NameOf(state) + ")");
    if (done.listener)
        done.listener->OnAdShowComplete(done.placement, state);
    // The next show of this placement finds it loaded again.
    auto loader = lastLoader_.find(done.placement);
    // The loader is looked up after the completion callback, so a Load or Forget made there is
    // taken into account. With no loader known, the placement still reloads, without telling
    // anyone.
    StartLoad(done.placement, loader == lastLoader_.end() ? nullptr : loader->second,
              settings_.loadSeconds);
}

const std::string& LocalAdService::showingPlacement() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return showing_ ? showing_->placement : none;
}

GameObject* LocalAdService::bannerObject() const {
    return banner_.get();
}

GameObject* LocalAdService::fullScreenObject() const {
    return showing_ ? showing_->view.get() : nullptr;
}

// The position is remembered even when no banner exists, and ShowBanner applies it later.
void LocalAdService::SetBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
    PlaceBanner();
}

void LocalAdService::ShowBanner(const std::string& placement) {
    if (init_ != Init::Ready && init_ != Init::Starting) {
        Log::Warning("Ads: banner '" + placement + "' asked for before the SDK started");
        return;
    }
    // Records the wish to show, so it is true even when there is no look and nothing is drawn.
    bannerShown_ = true;
    // The copy is made once and reused after a plain hide. If MakeView gave null, the next call
    // tries again.
    if (!banner_) {
        banner_ = MakeView(bannerLook_);
        if (GameObject* test = PartObject(banner_.get(), "TestMode"))
            test->SetActive(testMode_);
    } else if (GameObject* go = banner_.get()) {
        go->SetActive(true);
    }
    PlaceBanner();
}

// A plain hide keeps the copy for the next ShowBanner; destroying it makes that call build a new
// one from the look.
void LocalAdService::HideBanner(bool destroy) {
    bannerShown_ = false;
    if (destroy)
        DestroyView(banner_);
    else if (GameObject* go = banner_.get())
        go->SetActive(false);
}

void LocalAdService::PlaceBanner() {
    RectTransform* strip = Part<RectTransform>(banner_.get(), "Strip");
    if (!strip)
        return;
    // Fractions of the screen, with x running from left to right and y from bottom to top; the
    // starting values stand for bottom centre.
    float x = 0.5f, y = 0.f;
    switch (bannerPosition_) {
        case BannerPosition::TopLeft:
            x = 0.f, y = 1.f;
            break;
        case BannerPosition::TopCenter:
            x = 0.5f, y = 1.f;
            break;
        case BannerPosition::TopRight:
            x = 1.f, y = 1.f;
            break;
        case BannerPosition::BottomLeft:
            x = 0.f, y = 0.f;
            break;
        case BannerPosition::BottomCenter:
            x = 0.5f, y = 0.f;
            break;
        case BannerPosition::BottomRight:
            x = 1.f, y = 0.f;
            break;
        case BannerPosition::Center:
            x = 0.5f, y = 0.5f;
            break;
    }
    // The strip spans the screen's width at the chosen edge: a phone narrower than the layout's
    // reference would otherwise cut off both ends of a banner of fixed width.
    strip->anchorMin = Vector2{0.f, y};
    strip->anchorMax = Vector2{1.f, y};
    // The pivot's y equals the anchors' y, so a top strip hangs down from the upper edge and a
    // bottom one stands on the lower edge. TopRight, for example, gives anchors (0, 1) to (1, 1)
    // and pivot (1, 1).
    strip->pivot = Vector2{x, y};
    // No extra width beyond the anchors; only x is set, so the height from the look is kept.
    strip->sizeDelta.x = 0.f;
    strip->SetAnchoredPosition({0.f, 0.f});
}

}  // namespace bb
