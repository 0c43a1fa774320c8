// LocalRemoteConfig: remote configuration from a JSON file on this machine, for designers tuning
// values and for tests. The file (a setting) reads
//
//   {"values": {"AdFrequency": 5, "LevelRange": 10}, "fetch": "success", "throttleMinutes": 60}
//
// "values" are the integers a fetch returns; "fetch" (optional) makes every fetch end as a real
// service's can: "success", "cancel", "error", "throttle" or "pending". A missing file fetches
// nothing new, so reads give the registered defaults. Activated values are kept in a second file
// (a setting; empty keeps them in memory), so a fetch takes effect in the next run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/remote_config.h"

namespace bb {

enum class FetchOutcome { Success, Cancel, Error, Throttle, Pending };
std::optional<FetchOutcome> FetchOutcomeNamed(std::string_view name);

struct LocalRemoteConfigSettings {
    std::string file;        // the configuration to fetch
    std::string activeFile;  // where activated values are kept between runs
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    float fetchSeconds = 0.3f;  // real time a fetch takes
};

class LocalRemoteConfig final : public RemoteConfigService {
public:
    explicit LocalRemoteConfig(LocalRemoteConfigSettings settings = {});

    // Overrides what the file says about how fetches end (nothing: the file decides again).
    void SetFetchOutcome(std::optional<FetchOutcome> outcome) { forced_ = outcome; }
    void SetDependencyStatus(DependencyStatus status) { settings_.dependencyStatus = status; }

    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    Task<> SetDefaultsAsync(const std::map<std::string, std::int64_t>& defaults) override;
    Task<> FetchAsync(std::chrono::seconds cacheExpiration = kDefaultCacheExpiration) override;
    Task<bool> ActivateAsync() override;
    ConfigValue GetValue(std::string_view key) const override;
    RemoteConfigInfo Info() const override { return info_; }

private:
    struct FileContents {
        std::map<std::string, std::int64_t> values;
        FetchOutcome outcome = FetchOutcome::Success;
        int throttleMinutes = 60;
    };
    // The file, or the reason it cannot be used; a missing file holds nothing.
    std::optional<FileContents> ReadFile(std::string& error) const;
    void LoadActive();
    void SaveActive() const;

    LocalRemoteConfigSettings settings_;
    std::optional<FetchOutcome> forced_;
    std::map<std::string, std::int64_t, std::less<>> defaults_, active_;
    std::optional<std::map<std::string, std::int64_t, std::less<>>> fetched_;
    RemoteConfigInfo info_;
    std::optional<WallTime> lastSuccess_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bb
