// Services: the service backends the game talks to (ads, remote configuration, sign-in,
// notifications, the share sheet) and their settings, chosen at start-up; until the app installs
// others, each is its local backend with default settings, made on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/core/runtime.h"
#include "platform/reflect/result.h"
#include "platform/services/ads.h"
#include "platform/services/local_ads.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/local_sign_in.h"
#include "platform/services/notifications.h"
#include "platform/services/remote_config.h"
#include "platform/services/share_sheet.h"
#include "platform/services/sign_in.h"

namespace bb {

class KeyValueStore;

// The game's settings for its services (content/settings/services.json).
struct ServiceSettings {
    std::string adGameId;           // the advertising game identifier, 7 digits
    std::string developerPageLink;  // the maker's page in the store
    std::string shareLink;          // the game's page in the store, shared with captures
    LocalAdSettings ads;
    LocalRemoteConfigSettings remoteConfig;  // file: relative to the settings file's folder
    LocalSignInSettings signIn;
    DependencyStatus analyticsDependencies = DependencyStatus::Available;
};

// Reads a settings file; an error names the file, the JSON path and what was expected.
Result<ServiceSettings> LoadServiceSettings(const std::string& path);

struct ServiceSet {
    std::unique_ptr<AdService> ads;
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<SignInService> signIn;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<ShareSheet> share;
};

class Services {
public:
    static AdService& Ads();
    static RemoteConfigService& RemoteConfig();
    static SignInService& SignIn();
    static NotificationService& Notifications();
    static ShareSheet& Share();
    static const ServiceSettings& Settings();

    // Takes over the backends given (the others stay as they are) and the settings.
    static void Install(ServiceSet set);
    static void SetSettings(ServiceSettings settings);
    // Local backends built from the settings; notifications keep their schedule in `store` (which
    // outlives them; nullptr keeps it in memory).
    static ServiceSet MakeLocal(const ServiceSettings& settings, KeyValueStore* store);
    // Drops every backend and setting and everything queued for the main thread (tests).
    static void Reset();

    // The local backend in use, or nullptr when another is installed.
    template <typename T>
    static T* Local();
};

// Runs what services hand back to the main thread, once per frame after Update, on real time.
class ServicesSystem final : public System {
public:
    void Frame(float deltaTime) override;
};

}  // namespace bb
