/*
 * Keeps one process-wide set of service backends and their settings, and hands out each backend by
 * reference. An accessor that finds its slot empty builds the local backend from the settings held
 * at that moment, so settings have to be in place before a service is first used.
 * LoadServiceSettings turns a JSON file into those settings but installs nothing; the caller
 * passes the result to SetSettings or MakeLocal. The per-frame system drains the main-thread
 * queue, on which posted work and delays depend.
 */
#include "platform/services/services.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/time.h"
#include "platform/files/json_reader.h"
#include "platform/services/analytics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/main_thread.h"

namespace bb {
namespace {

// A null pointer in set means that no backend has been made or installed for that service yet.
struct Installed {
    ServiceSet set;
    ServiceSettings settings;
};

Installed& I() {
    static Installed installed;
    return installed;
}

// Fills an empty slot once; later calls return the same object until Install or Reset replaces it.
template <typename Ptr, typename Make>
auto& Ensure(Ptr& ptr, Make make) {
    if (!ptr)
        ptr = make();
    return *ptr;
}

constexpr double kMaxServiceSeconds = 3600.0;

// Reads one optional member of the settings object, checking its type and range.
template <typename T>
Result<> Read(const nlohmann::json& doc, const std::string& file, const char* key, T& out) {
    // A missing key leaves out untouched, so the default in the settings struct stands, such as
    // "Player" for profileName. The check must also come first because indexing a const JSON
    // object with an absent key is undefined.
    if (!doc.contains(key))
        return {};
    const nlohmann::json& v = doc[key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            return Fail(file + ": " + key + ": expected a string, got " + DescribeJson(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean())
            return Fail(file + ": " + key + ": expected true or false, got " + DescribeJson(v));
    } else {
        // Every number of the settings is a span of seconds a local service waits.
        if (!v.is_number())
            return Fail(file + ": " + key + ": expected a number, got " + DescribeJson(v));
        const double seconds = v.get<double>();
        // Checked as a double before narrowing to the setting's own type: 0 and 3600 pass, -0.5
        // and 3600.5 are refused. The cast in the message prints 3600 rather than 3600.000000.
        if (!(seconds >= 0.0 && seconds <= kMaxServiceSeconds))
            return Fail(file + ": " + key + ": expected seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxServiceSeconds)) + ", got " +
                        DescribeJson(v));
    }
    out = v.get<T>();
    return {};
}

}  // namespace

Result<ServiceSettings> LoadServiceSettings(const std::string& path) {
    Result<nlohmann::json> read = ReadJsonFile(path, JsonLimits{1u << 20, 16});
    if (!read)
        return Fail(read.error());
    const nlohmann::json& doc = read.value();
    if (!doc.is_object())
        return Fail(path + ": expected a JSON object");
    ServiceSettings s;
    std::string remoteFile, answer, dependencies;
    // The list is built in full before the loop starts, so every key is read and the first failure
    // in this order is the one reported. A failure returns only the error, so the partly filled
    // settings are never seen by the caller.
    for (Result<> r : {
             Read(doc, path, "adGameId", s.adGameId),
             Read(doc, path, "developerPageLink", s.developerPageLink),
             Read(doc, path, "shareLink", s.shareLink),
             Read(doc, path, "adsSupported", s.ads.supported),
             Read(doc, path, "adInitializeSeconds", s.ads.initializeSeconds),
             Read(doc, path, "adLoadSeconds", s.ads.loadSeconds),
             Read(doc, path, "videoSeconds", s.ads.videoSeconds),
             Read(doc, path, "rewardedSeconds", s.ads.rewardedSeconds),
             Read(doc, path, "remoteConfigFile", remoteFile),
             Read(doc, path, "remoteConfigFetchSeconds", s.remoteConfig.fetchSeconds),
             Read(doc, path, "dependencyStatus", dependencies),
             Read(doc, path, "profileName", s.signIn.profileName),
             Read(doc, path, "signInAnswer", answer),
             Read(doc, path, "signInSeconds", s.signIn.seconds),
         }) {
        if (!r)
            return Fail(r.error());
    }
    // The path is taken from the settings file's folder, not the working directory: "remote.json"
    // named in "content/settings/services.json" becomes "content/settings/remote.json". An
    // absolute path replaces the folder altogether.
    if (!remoteFile.empty())
        s.remoteConfig.file = (std::filesystem::path(path).parent_path() / remoteFile).string();
    if (!dependencies.empty()) {
        auto status = DependencyStatusNamed(dependencies);
        if (!status)
            return Fail(path +
                        ": dependencyStatus: expected \"Available\" or an \"Unavailable...\" "
                        "status, got \"" +
                        dependencies + "\"");
        // One key drives both the remote configuration's dependency check and the status analytics
        // is given in SetSettings.
        s.remoteConfig.dependencyStatus = *status;
        s.analyticsDependencies = *status;
    }
    if (!answer.empty()) {
        bool found = false;
        // Tries each value from 0 up to NotAuthenticated by its name; an enumerator placed after
        // NotAuthenticated would be refused here.
        for (int i = 0; i <= static_cast<int>(SignInStatus::NotAuthenticated); ++i) {
            if (answer == NameOf(static_cast<SignInStatus>(i))) {
                s.signIn.answer = static_cast<SignInStatus>(i);
                found = true;
            }
        }
        if (!found)
            return Fail(path +
                        ": signInAnswer: expected \"Success\", \"Canceled\", \"Failed\" or "
                        "another sign-in result, got \"" +
                        answer + "\"");
    }
    return s;
}

AdService& Services::Ads() {
    return Ensure(I().set.ads, [] { return std::make_unique<LocalAdService>(I().settings.ads); });
}

RemoteConfigService& Services::RemoteConfig() {
    return Ensure(I().set.remoteConfig,
                  [] { return std::make_unique<LocalRemoteConfig>(I().settings.remoteConfig); });
}

SignInService& Services::SignIn() {
    return Ensure(I().set.signIn,
                  [] { return std::make_unique<LocalSignIn>(I().settings.signIn); });
}

// Made this way, the notifications get no key-value store; only MakeLocal passes one on.
NotificationService& Services::Notifications() {
    return Ensure(I().set.notifications, [] { return std::make_unique<LocalNotifications>(); });
}

ShareSheet& Services::Share() {
    return Ensure(I().set.share, [] { return std::make_unique<LocalShareSheet>(); });
}

const ServiceSettings& Services::Settings() {
    return I().settings;
}

// Replacing a backend destroys the previous one, so a reference obtained earlier from an accessor
// must not be used afterwards. Null members of the given set leave the current backend alone.
void Services::Install(ServiceSet set) {
    ServiceSet& s = I().set;
    if (set.ads)
        s.ads = std::move(set.ads);
    if (set.remoteConfig)
        s.remoteConfig = std::move(set.remoteConfig);
    if (set.signIn)
        s.signIn = std::move(set.signIn);
    if (set.notifications)
        s.notifications = std::move(set.notifications);
    if (set.share)
        s.share = std::move(set.share);
}

// Backends that already exist are not rebuilt or told of the change; only those made later by the
// accessors use these values. Analytics is the exception and gets its status at once.
void Services::SetSettings(ServiceSettings settings) {
    Analytics::SetDependencyStatus(settings.analyticsDependencies);
    I().settings = std::move(settings);
}

// Builds from the settings passed in, not the installed ones, and installs nothing: the caller
// owns the set until it hands it to Install.
ServiceSet Services::MakeLocal(const ServiceSettings& settings, KeyValueStore* store) {
    ServiceSet set;
    set.ads = std::make_unique<LocalAdService>(settings.ads);
    set.remoteConfig = std::make_unique<LocalRemoteConfig>(settings.remoteConfig);
    set.signIn = std::make_unique<LocalSignIn>(settings.signIn);
    set.notifications = std::make_unique<LocalNotifications>(store);
    set.share = std::make_unique<LocalShareSheet>();
    return set;
}

// The queue is cleared last, so work posted while the backends are being destroyed is dropped too.
// The next accessor call then builds a local backend with default settings.
void Services::Reset() {
    I().set = ServiceSet{};
    I().settings = ServiceSettings{};
    Analytics::SetDependencyStatus(DependencyStatus::Available);
    MainThread::Clear();
}

// Goes through the accessor, so an empty slot is filled with the local backend first; nullptr
// therefore means a backend of another type is installed. A type matching none of the four named
// interfaces is looked for in the share sheet.
template <typename T>
T* Services::Local() {
    if constexpr (std::is_base_of_v<AdService, T>)
        return dynamic_cast<T*>(&Ads());
    else if constexpr (std::is_base_of_v<RemoteConfigService, T>)
        return dynamic_cast<T*>(&RemoteConfig());
    else if constexpr (std::is_base_of_v<SignInService, T>)
        return dynamic_cast<T*>(&SignIn());
    else if constexpr (std::is_base_of_v<NotificationService, T>)
        return dynamic_cast<T*>(&Notifications());
    else
        return dynamic_cast<T*>(&Share());
}
// The template's body is visible only in this source file, so each type used elsewhere needs an
// instantiation here or it will not link.
template LocalAdService* Services::Local<LocalAdService>();
template LocalRemoteConfig* Services::Local<LocalRemoteConfig>();
template LocalSignIn* Services::Local<LocalSignIn>();
template LocalNotifications* Services::Local<LocalNotifications>();
template LocalShareSheet* Services::Local<LocalShareSheet>();

void ServicesSystem::Frame(float /*deltaTime*/) {
    // Delays advance by the unscaled frame time; the deltaTime passed in is ignored.
    MainThread::Drain(Time::unscaledDeltaTime());
}

}  // namespace bb
