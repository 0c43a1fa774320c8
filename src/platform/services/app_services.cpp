/*
 * Filters links before passing them to a launcher, and reports the platform name and cache folder,
 * each with an override that falls back to a default when empty. The overrides live in one static
 * AppState, and its mutex is held for each read and write of them.
 */
#include "platform/services/app_services.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace bb {
namespace {

struct AppState {
    std::mutex mutex;
    AppServices::Launcher launcher;
    std::string platform;
    std::string cache;
};

AppState& A() {
    static AppState s;
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool AppServices::IsWebLink(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/')
        return false;  // no host
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return false;  // spaces and control characters
    }
    return true;
}

bool AppServices::OpenUrl(std::string_view url) {
    const std::string link(url);
    if (!IsWebLink(link)) {
        Log::Error("Open link: refused '" + link + "' (only http and https links open)");
        return false;
    }
    // The launcher is copied under the lock but called outside it, because the mutex is not
    // recursive and a launcher that calls SetUrlLauncher or Platform would otherwise block itself.
    Launcher launcher;
    {
        std::lock_guard lock(A().mutex);
        launcher = A().launcher;
    }
    return launcher ? launcher(link) : LaunchWithSystem(link);
}

void AppServices::SetUrlLauncher(Launcher launcher) {
    std::lock_guard lock(A().mutex);
    A().launcher = std::move(launcher);
}

std::string AppServices::Platform() {
    std::lock_guard lock(A().mutex);
    if (!A().platform.empty())
        return A().platform;
    return BuildPlatform();
}

void AppServices::SetPlatform(std::string platform) {
    std::lock_guard lock(A().mutex);
    A().platform = std::move(platform);
}

std::string AppServices::TemporaryCachePath() {
    {
        std::lock_guard lock(A().mutex);
        if (!A().cache.empty())
            return A().cache;
    }
    // A relative XDG_CACHE_HOME is passed over in favour of HOME. With HOME unset or empty too,
    // the folder lies under /tmp/.cache.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/brambleby";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/brambleby";
}

void AppServices::SetTemporaryCachePath(std::string path) {
    std::lock_guard lock(A().mutex);
    A().cache = std::move(path);
}

}  // namespace bb
