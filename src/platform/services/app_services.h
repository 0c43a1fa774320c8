// AppServices: what the game asks of the device — open a web link, the platform it runs on, the
// temporary cache folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bb {

class AppServices {
public:
    // Opens an http or https link in the browser (or the store app it names). Anything else is
    // refused with a log line. Returns whether the link was handed on.
    static bool OpenUrl(std::string_view url);
    // Whether a link is an http or https address that is safe to hand to a browser.
    static bool IsWebLink(std::string_view url);
    // Who opens links: by default the system's own opener (LaunchWithSystem).
    using Launcher = std::function<bool(const std::string& url)>;
    static void SetUrlLauncher(Launcher launcher);  // empty: the system's opener again
    // On a desktop xdg-open, started through an argument vector (never a shell); in the browser
    // a new tab (native/link_opener.cpp, web/link_opener.cpp).
    static bool LaunchWithSystem(const std::string& url);

    // The platform identifier ("Android", "iPhone", "Linux", "Web"); the build's own unless set.
    static std::string Platform();
    static void SetPlatform(std::string platform);  // empty: the build's own
    // The build's own identifier (native/system_platform.cpp, web/system_platform.cpp).
    static std::string BuildPlatform();

    // "$XDG_CACHE_HOME/brambleby", else "$HOME/.cache/brambleby", unless set.
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(std::string path);  // empty: the default
};

}  // namespace bb
