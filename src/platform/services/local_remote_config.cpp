/*
 * Plays a remote configuration service from a local JSON file, which supplies integer values and
 * can also name the outcome a fetch should have. FetchAsync reads the file after a delay and
 * stages its values in fetched_; GetValue does not see them until ActivateAsync moves them to
 * active_ and saves them. GetValue looks in active_ first, then in the defaults. The constructor
 * loads the saved active values, so the last activated set is in force before the first fetch. The
 * fetch ends in a main-thread callback that updates info_ before it settles its task.
 */
#include "platform/services/local_remote_config.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/files/json_reader.h"
#include "platform/services/main_thread.h"

namespace bb {
namespace {

// A configuration file holds a few numbers: far more than that is refused with a message.
constexpr JsonLimits kConfigLimits{1u << 20, 16};
// Bounds the value before it is narrowed to int and added to the current time; 365 * 24 * 60 is
// 525600.
constexpr int kMaxThrottleMinutes = 365 * 24 * 60;

}  // namespace

const char* NameOf(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::optional<DependencyStatus> DependencyStatusNamed(std::string_view name) {
    // Tries each number from 0 up to UnavailableOther, so the enumerators must have no gaps and
    // UnavailableOther must stay last; one added after it would not be found.
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        const auto s = static_cast<DependencyStatus>(i);
        if (name == NameOf(s))
            return s;
    }
    return std::nullopt;
}

const char* NameOf(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Failure";
}

const char* NameOf(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Invalid";
}

// Gives local time in whole seconds, for example "2024-01-05 09:03:07", which is 19 characters and
// fits the buffer with room to spare. localtime_r fills the caller's struct instead of the buffer
// shared by localtime.
std::string FormatWallTime(WallTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The match is exact and in lower case; ReadFile turns an empty answer into an error that fails
// the whole read.
std::optional<FetchOutcome> FetchOutcomeNamed(std::string_view name) {
    if (name == "success")
        return FetchOutcome::Success;
    if (name == "cancel")
        return FetchOutcome::Cancel;
    if (name == "error")
        return FetchOutcome::Error;
    if (name == "throttle")
        return FetchOutcome::Throttle;
    if (name == "pending")
        return FetchOutcome::Pending;
    return std::nullopt;
}

namespace {

// The integer values of a "values" object; anything else is logged and left out.
std::map<std::string, std::int64_t> IntegerValues(const nlohmann::json& values,
                                                  const std::string& file) {
    std::map<std::string, std::int64_t> out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const nlohmann::json& v = it.value();
        // Decimals such as 3.0 are not integers to the parser and are left out. Non-negative
        // numbers are held as unsigned, so 9223372036854775808 has to be caught here, or it would
        // wrap to the lowest 64-bit value. One bad entry does not cost the others.
        if (v.is_number_integer() &&
            !(v.is_number_unsigned() &&
              v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
            out[it.key()] = v.get<std::int64_t>();
        } else {
            Log::Error(file + ": values." + it.key() + ": expected a 64-bit integer, got " +
                       DescribeJson(v) + "; left out");
        }
    }
    return out;
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(LocalRemoteConfigSettings settings)
    : settings_(std::move(settings)) {
    LoadActive();
}

// The worker holds copies of the source and the status and never touches this object, so it may
// finish after the object is gone.
Task<DependencyStatus> LocalRemoteConfig::CheckAndFixDependenciesAsync() {
    TaskSource<DependencyStatus> source;
    const DependencyStatus status = settings_.dependencyStatus;
    Worker::Run([source, status]() mutable { source.SetResult(status); });
    return source.task();
}

// Merges into the defaults already set: a repeated key takes the new value, and keys not named
// keep theirs. The work is done before the returned task is handed out.
Task<> LocalRemoteConfig::SetDefaultsAsync(const std::map<std::string, std::int64_t>& defaults) {
    for (const auto& [key, value] : defaults) defaults_[key] = value;
    return CompletedTask(Unit{});
}

// An empty optional means the file is there but unusable, with the reason in error. No configured
// file, or a missing one, is not a failure: it gives default contents and leaves error empty. Bad
// single values are only skipped, while a bad "fetch" or "throttleMinutes" fails the whole file.
std::optional<LocalRemoteConfig::FileContents> LocalRemoteConfig::ReadFile(
    std::string& error) const {
    FileContents contents;
    if (settings_.file.empty())
        return contents;
    bool missing = false;
    Result<nlohmann::json> read = ReadJsonFile(settings_.file, kConfigLimits, &missing);
    if (missing)
        return contents;
    if (!read) {
        error = read.error();
        return std::nullopt;
    }
    const nlohmann::json& doc = read.value();
    if (!doc.is_object()) {
        error = settings_.file + ": not a JSON object";
        return std::nullopt;
    }
    if (doc.contains("values")) {
        if (!doc["values"].is_object()) {
            error = settings_.file + ": values: expected an object of integers";
            return std::nullopt;
        }
        contents.values = IntegerValues(doc["values"], settings_.file);
    }
    if (doc.contains("fetch")) {
        const nlohmann::json& f = doc["fetch"];
        auto outcome = f.is_string() ? FetchOutcomeNamed(f.get<std::string>()) : std::nullopt;
        if (!outcome) {
            error = settings_.file +
                    ": fetch: expected \"success\", \"cancel\", \"error\", \"throttle\" or "
                    "\"pending\", got " +
                    DescribeJson(f);
            return std::nullopt;
        }
        contents.outcome = *outcome;
    }
    if (doc.contains("throttleMinutes")) {
        // At most a year: the end of a throttle is a time the clock can hold.
        const nlohmann::json& t = doc["throttleMinutes"];
        // An unsigned number too large for 64 signed bits reads as negative and is refused by the
        // first comparison, so the get<int> below cannot overflow.
        if (!t.is_number_integer() || t.get<std::int64_t>() < 0 ||
            t.get<std::int64_t>() > kMaxThrottleMinutes) {
            error = settings_.file +
                    ": throttleMinutes: expected a whole number of minutes from 0 to " +
                    std::to_string(kMaxThrottleMinutes) + ", got " + DescribeJson(t);
            return std::nullopt;
        }
        contents.throttleMinutes = t.get<int>();
    }
    return contents;
}

Task<> LocalRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
    TaskSource<> source;
    // The callback can run after this object is destroyed, so it checks the weak pointer before
    // touching a member, and cancels the task so that a waiting caller still gets an answer.
    std::weak_ptr<bool> alive = alive_;
    MainThread::PostAfter(settings_.fetchSeconds, [this, alive, source, cacheExpiration]() mutable {
        if (alive.expired()) {
            source.SetCanceled();
            return;
        }
        const WallTime now = WallClock::Now();
        // With an expiration of 3600 s and a success at 10:00, a call handled at 10:30 is still
        // fresh and one at 11:00 reads the file again. LoadActive restores fetchTime but not
        // lastSuccess_, so saved values alone do not count as fresh. A forced outcome skips this
        // shortcut.
        if (lastSuccess_ && now - *lastSuccess_ < cacheExpiration && !forced_) {
            info_.lastFetchStatus = LastFetchStatus::Success;
            source.SetResult(Unit{});  // still fresh: the cached values stand
            return;
        }
        std::string error;
        std::optional<FileContents> file = ReadFile(error);
        // A forced outcome wins over the file's own, even when the file cannot be read; that
        // failure is still logged. Without one, an unreadable file counts as Error.
        const FetchOutcome outcome =
            forced_ ? *forced_ : (file ? file->outcome : FetchOutcome::Error);
        if (!file)
            Log::Error("Remote configuration: " + error);
        switch (outcome) {
            case FetchOutcome::Success:
                // Starts from an empty set rather than merging, so a key removed from the file
                // also disappears from active_ on activation.
                fetched_.emplace();
                if (file)
                    for (const auto& [k, v] : file->values) (*fetched_)[k] = v;
                lastSuccess_ = now;
                info_.fetchTime = now;
                info_.lastFetchStatus = LastFetchStatus::Success;
                source.SetResult(Unit{});
                break;
            case FetchOutcome::Pending:
                info_.lastFetchStatus = LastFetchStatus::Pending;
                // The task succeeds although no values were staged; only lastFetchStatus tells the
                // caller that the fetch is still pending.
                source.SetResult(Unit{});
                break;
            case FetchOutcome::Cancel:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Invalid;
                source.SetCanceled();
                break;
            case FetchOutcome::Throttle:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                // The 60 minutes apply only when the outcome is forced and the file could not be
                // read, since an unreadable file otherwise ends in Error.
                info_.throttledEndTime =
                    now + std::chrono::minutes(file ? file->throttleMinutes : 60);
                source.SetFaulted("fetch throttled");
                break;
            case FetchOutcome::Error:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                // error is empty when the file was read and the failure was asked for by its
                // "fetch" entry or by forced_.
                source.SetFaulted(error.empty() ? "fetch failed" : error);
                break;
        }
    });
    return source.task();
}

Task<bool> LocalRemoteConfig::ActivateAsync() {
    if (!fetched_)
        return CompletedTask(false);
    // Compared before active_ is cleared, through a copy in active_'s own map type. Changed, added
    // and removed keys all count: {a:1} against {a:1, b:2} gives true, against {a:1} false.
    const bool changed = active_ != decltype(active_)(fetched_->begin(), fetched_->end());
    active_.clear();
    for (const auto& [k, v] : *fetched_) active_[k] = v;
    // The staged set is used once, so a second call without a new fetch returns false. Saving
    // happens even when nothing changed, which keeps the newer fetchTime.
    fetched_.reset();
    SaveActive();
    return CompletedTask(changed);
}

// A key the activated set lacks falls back to its default. A key found in neither has no number
// and an empty text, and its source stays as ConfigValue sets it.
ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
    ConfigValue value;
    if (auto it = active_.find(key); it != active_.end()) {
        value.number = it->second;
        value.source = ValueSource::RemoteValue;
    } else if (auto d = defaults_.find(key); d != defaults_.end()) {
        value.number = d->second;
        value.source = ValueSource::DefaultValue;
    }
    value.text = value.number ? std::to_string(*value.number) : "";
    return value;
}

void LocalRemoteConfig::LoadActive() {
    if (settings_.activeFile.empty())
        return;
    bool missing = false;
    Result<nlohmann::json> read = ReadJsonFile(settings_.activeFile, kConfigLimits, &missing);
    // No saved file is normal before the first activation, so it is not logged. An unreadable or
    // damaged one is logged, and active_ stays empty.
    if (missing)
        return;
    if (!read) {
        Log::Error("Remote configuration: " + read.error() + "; starting from the defaults");
        return;
    }
    const nlohmann::json& doc = read.value();
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        Log::Error("Remote configuration: " + settings_.activeFile +
                   " is damaged; starting from the defaults");
        return;
    }
    for (const auto& [k, v] : IntegerValues(doc["values"], settings_.activeFile)) active_[k] = v;
    if (doc.contains("fetchTime") && doc["fetchTime"].is_number_integer())
        info_.fetchTime = WallTime(std::chrono::milliseconds(doc["fetchTime"].get<std::int64_t>()));
}

void LocalRemoteConfig::SaveActive() const {
    if (settings_.activeFile.empty())
        return;
    // Created as an object explicitly, so that an empty active_ is written as {} and not null,
    // which LoadActive would reject as damaged.
    nlohmann::json doc = {{"values", nlohmann::json::object()}};
    for (const auto& [k, v] : active_) doc["values"][k] = v;
    doc["fetchTime"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(info_.fetchTime.time_since_epoch())
            .count();
    std::error_code ec;
    // The result is not tested here. If the stream then fails to open, ec still holds the reason
    // for the log line; if it opens, rename overwrites ec.
    std::filesystem::create_directories(std::filesystem::path(settings_.activeFile).parent_path(),
                                        ec);
    // Written beside it and moved into its place: whatever stood there (a pipe, say) is never
    // opened, and a run killed half-way leaves the last values whole.
    const std::string next = settings_.activeFile + ".next";
    std::ofstream out(next, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    // Closed before the check because buffered text may reach the disk only now; a full disk then
    // shows in the stream's state, and the old file is not replaced.
    out.close();
    if (out)
        std::filesystem::rename(next, settings_.activeFile, ec);
    if (!out || ec) {
        Log::Error("Remote configuration: cannot write " + settings_.activeFile +
                   (ec ? " (" + ec.message() + ")" : ""));
        // Clears away the partial file; ec is only reused to keep remove from throwing, after the
        // message has been logged.
        std::filesystem::remove(next, ec);
    }
}

}  // namespace bb
