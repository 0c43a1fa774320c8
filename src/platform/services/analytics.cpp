#include "platform/services/analytics.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace bb {
namespace {

struct State {
    std::string folder;
    bool failing = false;
    std::vector<Analytics::Event> logged;
};

State& S() {
    static State state;
    return state;
}

void Append(const Analytics::Event& e) {
    State& s = S();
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
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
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

}  // namespace bb
