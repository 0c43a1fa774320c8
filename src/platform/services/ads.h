// AdService: the advertising SDK as the game sees it — initialise, load and show by placement,
// the banner, and the listener callbacks (always delivered on the main thread).
#pragma once

#include <string>
#include <string_view>

namespace bb {

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    Center,
};

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError {
    Unknown,
    InitializeFailed,
    InternalError,
    InvalidArgument,
    NoFill,
    Timeout
};
enum class AdShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Unknown,
};
enum class AdShowCompletionState { Skipped, Completed, Unknown };

// The SDK's names, as its callbacks report them ("NOT_READY", "SKIPPED" ...).
const char* NameOf(AdInitializationError error);
const char* NameOf(AdLoadError error);
const char* NameOf(AdShowError error);
const char* NameOf(AdShowCompletionState state);
const char* NameOf(BannerPosition position);

class AdInitializationListener {
public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitializationError error,
                                        const std::string& message) = 0;
};

class AdLoadListener {
public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, AdLoadError error,
                                  const std::string& message) = 0;
};

class AdShowListener {
public:
    // The callbacks' own names, which debug lines quote.
    static constexpr std::string_view kShowFailure = "OnAdShowFailure";
    static constexpr std::string_view kShowStart = "OnAdShowStart";
    static constexpr std::string_view kShowClick = "OnAdShowClick";
    static constexpr std::string_view kShowComplete = "OnAdShowComplete";

    virtual ~AdShowListener() = default;
    virtual void OnAdShowFailure(const std::string& placement, AdShowError error,
                                 const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& placement) = 0;
    virtual void OnAdShowClick(const std::string& placement) = 0;
    virtual void OnAdShowComplete(const std::string& placement, AdShowCompletionState state) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;

    // Whether ads can be shown on this device at all.
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    // Starts the SDK; repeated calls once started are ignored.
    virtual void Initialize(const std::string& gameId, bool testMode,
                            AdInitializationListener* listener) = 0;
    virtual void Load(const std::string& placement, AdLoadListener* listener) = 0;
    // Shows a loaded full-screen placement; a refused show arrives as OnAdShowFailure.
    virtual void Show(const std::string& placement, AdShowListener* listener) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    // Hides the banner; with destroy, it must be shown anew from scratch.
    virtual void HideBanner(bool destroy = false) = 0;

    // Drops every callback still owed to a listener that is going away.
    virtual void Forget(const void* listener) = 0;
    // A full-screen ad covers the game now (the game's own sound should wait).
    virtual bool isShowing() const { return false; }
};

}  // namespace bb
