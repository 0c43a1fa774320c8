/*
 * Records events in memory and, when a folder is set, appends each as a JSON line to a file there;
 * it also answers a dependency check and hands out a default app object. All of it shares one
 * function-local State. Its mutex covers only the dependency status and the app, so the logging
 * calls and their settings must stay on one thread.
 */
#include "platform/services/analytics.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/wall_clock.h"

namespace bb {
namespace {

struct State {
    std::string folder;
    bool failing = false;
    std::vector<Analytics::Event> logged;
    std::mutex mutex;  // the dependency status and the app instance, reached from workers
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    std::optional<Analytics::App> app;
};

State& S() {
    static State state;
    return state;
}

void Append(const Analytics::Event& e) {
    State& s = S();
    // Tested before the event is stored, so a failed event does not show up in Logged either.
    if (s.failing) {
        Log::Error("<color=red>Analytics: could not log event '" + e.name + "'</color>");
        return;
    }
    s.logged.push_back(e);
    if (s.folder.empty())
        return;
    nlohmann::json line = {{"event", e.name}};
    if (e.param)
        line["params"] = {{e.param->first, e.param->second}};
    // The error code only keeps this call from throwing; a folder that could not be made shows up
    // as a failed open below.
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
    // Append mode keeps the lines of earlier runs, and the stream closes on return, so no event
    // waits in a buffer for the next one.
    std::ofstream out(std::filesystem::path(s.folder) / "analytics.jsonl", std::ios::app);
    if (!out) {
        Log::Error("<color=red>Analytics: cannot write to " + s.folder + "</color>");
        return;
    }
    out << line.dump() << '\n';
}

}  // namespace

void Analytics::SetFolder(std::string folder) {
    S().folder = std::move(folder);
}
void Analytics::SetFailing(bool failing) {
    S().failing = failing;
}

void Analytics::LogEvent(std::string_view name) {
    Append({std::string(name), std::nullopt});
}

void Analytics::LogEvent(std::string_view name, std::string_view param, std::string_view value) {
    Append({std::string(name), std::make_pair(std::string(param), std::string(value))});
}

const std::vector<Analytics::Event>& Analytics::Logged() {
    return S().logged;
}
void Analytics::ClearLogged() {
    S().logged.clear();
}

// The status is copied before the worker starts, so a later SetDependencyStatus does not change an
// answer already asked for.
Task<DependencyStatus> Analytics::CheckAndFixDependenciesAsync() {
    DependencyStatus status;
    {
        std::lock_guard lock(S().mutex);
        status = S().dependencyStatus;
    }
    TaskSource<DependencyStatus> source;
    Worker::Run([source, status]() mutable { source.SetResult(status); });
    return source.task();
}

void Analytics::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(S().mutex);
    S().dependencyStatus = status;
}

// The reference outlives the lock. That holds because the app is set once and never replaced or
// reset.
const Analytics::App& Analytics::DefaultInstance() {
    std::lock_guard lock(S().mutex);
    if (!S().app)
        S().app = App{"[DEFAULT]"};
    return *S().app;
}

bool Analytics::hasDefaultInstance() {
    std::lock_guard lock(S().mutex);
    return S().app.has_value();
}

}  // namespace bb
