// Analytics: the local analytics service — events appended as JSON lines to the data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/dependency_status.h"
#include "platform/services/task.h"

namespace bb {

class Analytics {
public:
    // Where events go; empty keeps them in memory only (tests, runs without a data folder).
    static void SetFolder(std::string folder);
    // Makes every later log call fail (logged, nothing written), for tests of failure handling.
    static void SetFailing(bool failing);

    // Appends {"event": name, "params": {param: value}} as one line of analytics.jsonl.
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view param, std::string_view value);

    // The events logged in this process, newest last (what a dashboard would receive).
    struct Event {
        std::string name;
        std::optional<std::pair<std::string, std::string>> param;
    };
    static const std::vector<Event>& Logged();
    static void ClearLogged();

    // Checks (and where it can, fixes) what the service needs, on a worker thread; the answer is
    // a setting of this machine (Available unless set).
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    static void SetDependencyStatus(DependencyStatus status);
    // The service's default app instance, made on first use (from any thread).
    struct App {
        std::string name;
    };
    static const App& DefaultInstance();
    static bool hasDefaultInstance();
};

}  // namespace bb
