// Opening links in the browser: a new tab, without a handle back to the game's page.
#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/services/app_services.h"

namespace bb {
namespace {

// The link reaches the page as a string argument, never as script text.
// clang-format off
EM_JS(int, bb_open_tab, (const char* url), {
    if (typeof window === 'undefined' || !window.open)
        return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
});
// clang-format on

}  // namespace

bool AppServices::LaunchWithSystem(const std::string& url) {
    if (!bb_open_tab(url.c_str())) {
        Log::Error("Open link: no browser window here; '" + url + "' not opened");
        return false;
    }
    Log::Info("Open link: " + url);
    return true;
}

}  // namespace bb
