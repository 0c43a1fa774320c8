// RemoteConfigService: the analytics service's remote configuration — dependency check, defaults,
// fetch with cache expiry, activation, typed reads and the status of the last fetch.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/dependency_status.h"
#include "platform/services/task.h"
#include "platform/services/wall_clock.h"

namespace bb {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
const char* NameOf(LastFetchStatus status);
const char* NameOf(FetchFailureReason reason);

// "2026-12-24 10:15:00", local time.
std::string FormatWallTime(WallTime time);

struct RemoteConfigInfo {
    WallTime fetchTime{};  // of the last successful fetch (the epoch before any)
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    WallTime throttledEndTime{};
};

enum class ValueSource { StaticValue, RemoteValue, DefaultValue };

// One configuration value. A key with no value anywhere reads as the static value 0 / "".
struct ConfigValue {
    std::optional<std::int64_t> number;  // integers
    std::string text;
    ValueSource source = ValueSource::StaticValue;

    std::int64_t LongValue() const { return number.value_or(0); }
    double DoubleValue() const { return static_cast<double>(LongValue()); }
};

class RemoteConfigService {
public:
    // The default cache expiry of a fetch: values fetched less than this long ago are kept.
    static constexpr std::chrono::seconds kDefaultCacheExpiration{12 * 60 * 60};

    virtual ~RemoteConfigService() = default;

    // Checks (and where it can, fixes) what the service needs; finishes on a worker thread.
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    virtual Task<> SetDefaultsAsync(const std::map<std::string, std::int64_t>& defaults) = 0;
    // Fetches values (not yet active). Completes, or is cancelled or faulted; Info() tells more.
    virtual Task<> FetchAsync(std::chrono::seconds cacheExpiration = kDefaultCacheExpiration) = 0;
    // Makes the last fetched values the active ones; the result tells whether anything changed.
    virtual Task<bool> ActivateAsync() = 0;
    // The active value of a key, or its registered default.
    virtual ConfigValue GetValue(std::string_view key) const = 0;
    virtual RemoteConfigInfo Info() const = 0;
};

}  // namespace bb
