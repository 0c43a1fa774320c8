// Analytics: the local analytics service — events appended as JSON lines to the data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
};

}  // namespace bb
