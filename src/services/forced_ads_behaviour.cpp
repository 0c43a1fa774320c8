/*
 * Decides from a persistent counter whether to fire OnShowAd. The counter's distance from
 * startLevel is split into bands of range counts, and the band sets how often the event fires.
 * Start can request remote settings, count and check, in that order, but the remote chain
 * (dependencies, defaults, fetch, copy into the fields) finishes in later continuations. A check
 * therefore uses whatever the fields hold at that moment.
 */
#include "services/forced_ads_behaviour.h"

#include <cstdint>
#include <limits>
#include <string>

#include "data/persistent_keys.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/services.h"

namespace {

// Used only to log the values in ShowData; the assignments there name their keys separately.
constexpr const char* kKeys[] = {"AdFrequency", "LevelRange", "StartingLevel", "ShowProbaility"};

// Runs fn on the behaviour if it still exists when the continuation comes back.
template <typename Fn>
auto Guard(ForcedAdsBehaviour* self, Fn fn) {
    // Captures a bb::Ref instead of the raw pointer, so a behaviour destroyed while the request
    // runs gives null here and the result is dropped.
    return [ref = bb::Ref<ForcedAdsBehaviour>(self), fn](auto task) {
        if (ForcedAdsBehaviour* b = ref.get())
            fn(*b, task);
    };
}

}  // namespace

// Reads the store on each call. No copy is kept in the object, so all instances share one count.
int ForcedAdsBehaviour::L() {
    return keys::Read(keys::ForcedsAdsBhv_L);
}

void ForcedAdsBehaviour::SetL(int value) {
    keys::Write(keys::ForcedsAdsBhv_L, value);
}

void ForcedAdsBehaviour::Start() {
    if (useRemoteConfig) {
        bb::Services::RemoteConfig().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
            Guard(this, [](ForcedAdsBehaviour& b, bb::Task<bb::DependencyStatus> task) {
                b.dependencyStatus = task.Result();
                if (b.dependencyStatus == bb::DependencyStatus::Available)
                    b.InitializeRemoteConfig();
                else
                    bb::Log::Error(std::string("Could not resolve all remote configuration "
                                               "dependencies: ") +
                                   bb::NameOf(b.dependencyStatus));
            }));
    }
    // Counting comes before the check, so the check sees the new number. The check is then told
    // not to increment, or one start would count twice.
    if (increaseOnCheck)
        Increment();
    if (checkOnStart)
        _CheckBehavoiur(false);
}

void ForcedAdsBehaviour::Increment() {
    SetL(L() + 1);
}

void ForcedAdsBehaviour::_CheckBehavoiur(bool increment) {
    if (increment)
        Increment();
    // 64-bit arithmetic: designer and remote numbers at the ends of the int range cannot overflow.
    const std::int64_t n = L(), s = startLevel, r = range, f = adFrequnecy;
    // Must come before the division below. The increment has already been stored by then, so the
    // count advances even when no check is made.
    if (r == 0) {
        bb::Log::Error(
            "Forced ads: LevelRange is 0, so no band can be worked out; no check made "
            "(counter " +
            std::to_string(n) + ")");
        return;
    }
    // Also keeps n - s from being negative in the lines below.
    if (n < s)
        return;
    // With start 5, range 10 and frequency 5, a count of 28 gives 23 / 10 = band 2.
    const std::int64_t q = (n - s) / r;  // the band; C++ division truncates toward zero
    bool show = false;
    // Band 5 in that example, counts 55 to 64, is decided by chance. Taking it separately also
    // keeps f - q from being zero in the modulo below.
    if (q == f) {
        // The setting is a percentage: 70 becomes 0.7.
        show = bb::Random::value() < showProbability / 100.f;
    } else {
        const std::int64_t k = (n - s) - q * r;  // the place inside the band
        // Count 28 has place 3 in band 2, and 3 % (5 - 2) is 0, so it shows; count 27 has place 2
        // and does not. The gap shrinks to 1 in band 4, where every count shows. Past the chance
        // band the divisor is negative but the test still works: band 7 divides by -2 and shows at
        // places 0, 2, 4 and so on.
        show = k % (f - q) == 0;                 // the remainder takes the dividend's sign
    }
    if (show)
        OnShowAd.Invoke();
}

// The fetch starts only from the continuation, once the defaults call has finished.
// isRemoteConfigReady then means that the fetch has been started, not that its values have
// arrived.
void ForcedAdsBehaviour::InitializeRemoteConfig() {
    bb::Services::RemoteConfig()
        .SetDefaultsAsync(
            {{"AdFrequency", 5}, {"LevelRange", 10}, {"StartingLevel", 5}, {"ShowProbability", 70}})
        .ContinueWithOnMainThread(Guard(this, [](ForcedAdsBehaviour& b, bb::Task<>) {
            bb::Log::Info("RemoteConfig configured and ready!");
            b.FetchDataAsync();
            b.isRemoteConfigReady = true;
        }));
}

// Drops the returned task, which gives the registered operation a void signature.
void ForcedAdsBehaviour::FetchRemoteConfig() {
    FetchDataAsync();
}

bb::Task<> ForcedAdsBehaviour::FetchDataAsync() {
    bb::Log::Info("Fetching data...");
    return bb::Services::RemoteConfig().FetchAsync().ContinueWithOnMainThread(
        Guard(this, [](ForcedAdsBehaviour& b, bb::Task<> task) { b.FetchComplete(task); }));
}

// Overwrites all four numbers, including any set by designers, when a fetch is cancelled or fails.
void ForcedAdsBehaviour::FallBack() {
    startLevel = 5;
    range = 10;
    adFrequnecy = 5;
    showProbability = 70;
}

// Two separate reports: the task's own outcome decides what happens to the fields, then the
// service's last fetch status decides what is activated or logged.
void ForcedAdsBehaviour::FetchComplete(bb::Task<> task) {
    if (task.IsCanceled()) {
        bb::Log::Info("Fetch canceled.");
        FallBack();
    } else if (task.IsFaulted()) {
        bb::Log::Info("Fetch encountered an error.");
        FallBack();
    } else if (task.IsCompleted()) {
        ShowData();
        bb::Log::Info("Fetch completed successfully!");
    }
    bb::RemoteConfigService& config = bb::Services::RemoteConfig();
    const bb::RemoteConfigInfo info = config.Info();
    switch (info.lastFetchStatus) {
        case bb::LastFetchStatus::Success:
            // Captures nothing and asks the service for its info again, so it needs neither the
            // behaviour nor the earlier snapshot.
            config.ActivateAsync().ContinueWithOnMainThread([](bb::Task<bool>) {
                bb::Log::Info("Remote data loaded and ready (last fetch time " +
                              bb::FormatWallTime(bb::Services::RemoteConfig().Info().fetchTime) +
                              ").");
            });
            break;
        case bb::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case bb::FetchFailureReason::Throttled:
                    bb::Log::Info("Fetch throttled until " +
                                  bb::FormatWallTime(info.throttledEndTime));
                    break;
                case bb::FetchFailureReason::Error:
                    bb::Log::Info("Fetch failed for unknown reason");
                    break;
                // Adds no line of its own.
                case bb::FetchFailureReason::Invalid:
                    break;
            }
            break;
        case bb::LastFetchStatus::Pending:
            bb::Log::Info("Latest Fetch call still pending.");
            break;
    }
}

// Does more than log: it also copies the remote values into the fields that later checks use.
void ForcedAdsBehaviour::ShowData() {
    bb::RemoteConfigService& config = bb::Services::RemoteConfig();
    for (const char* key : kKeys)
        bb::Log::Info(std::string(key) + ": " + std::to_string(config.GetValue(key).LongValue()));
    // A value that does not fit an int would arrive cut to something else: keep the number we have.
    auto fit = [&](const char* key, int& field) {
        const std::int64_t v = config.GetValue(key).LongValue();
        // Compared at 64 bits before the cast: 3000000000 exceeds 2147483647, so the field keeps
        // its old number.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            bb::Log::Error(std::string("Forced ads: ") + key + " " + std::to_string(v) +
                           " does not fit 32 bits; keeping " + std::to_string(field));
            return;
        }
        field = static_cast<int>(v);
    };
    // Each value is judged alone, so one rejected number does not stop the others from being
    // taken.
    fit("AdFrequency", adFrequnecy);
    fit("LevelRange", range);
    fit("StartingLevel", startLevel);
    showProbability = static_cast<float>(config.GetValue("ShowProbaility").DoubleValue());
}

void RegisterForcedAdsBehaviour(bb::TypeRegistry& r) {
    r.Enum<bb::DependencyStatus>("DependencyStatus")
        .Entry("Available", bb::DependencyStatus::Available)
        .Entry("UnavailableDisabled", bb::DependencyStatus::UnavailableDisabled)
        .Entry("UnavailableInvalid", bb::DependencyStatus::UnavailableInvalid)
        .Entry("UnavailableMissing", bb::DependencyStatus::UnavailableMissing)
        .Entry("UnavailablePermission", bb::DependencyStatus::UnavailablePermission)
        .Entry("UnavailableUpdating", bb::DependencyStatus::UnavailableUpdating)
        .Entry("UnavailableUpdaterequired", bb::DependencyStatus::UnavailableUpdaterequired)
        .Entry("UnavailableOther", bb::DependencyStatus::UnavailableOther);
    // The counter accessors are not registered; by name, the count can be advanced only through
    // Increment or _CheckBehavoiur with true. The strings repeat the members' exact spelling, and
    // a lookup by name has to match it.
    r.Class<ForcedAdsBehaviour, bb::Behaviour>("ForcedAdsBehaviour")
        .Field("startLevel", &ForcedAdsBehaviour::startLevel)
        .Field("range", &ForcedAdsBehaviour::range)
        .Field("adFrequnecy", &ForcedAdsBehaviour::adFrequnecy)
        .Field("showProbability", &ForcedAdsBehaviour::showProbability)
        .Field("OnShowAd", &ForcedAdsBehaviour::OnShowAd)
        .Field("checkOnStart", &ForcedAdsBehaviour::checkOnStart)
        .Field("increaseOnCheck", &ForcedAdsBehaviour::increaseOnCheck)
        .Field("useRemoteConfig", &ForcedAdsBehaviour::useRemoteConfig)
        .Field("dependencyStatus", &ForcedAdsBehaviour::dependencyStatus)
        .Field("isRemoteConfigReady", &ForcedAdsBehaviour::isRemoteConfigReady)
        .Operation("Increment", &ForcedAdsBehaviour::Increment)
        .Operation("_CheckBehavoiur", &ForcedAdsBehaviour::_CheckBehavoiur)
        .Operation("InitializeRemoteConfig", &ForcedAdsBehaviour::InitializeRemoteConfig)
        .Operation("FetchRemoteConfig", &ForcedAdsBehaviour::FetchRemoteConfig)
        .Operation("ShowData", &ForcedAdsBehaviour::ShowData);
}
