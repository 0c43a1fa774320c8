// Opening links on a desktop: xdg-open, started through an argument vector (never a shell) and
// reaped between frames: the browser may run for long, the frame does not wait.
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/services/app_services.h"
#include "platform/services/native/child_process.h"

namespace bb {

bool AppServices::LaunchWithSystem(const std::string& url) {
    const pid_t pid = ChildProcess::Start({"xdg-open", url});
    if (pid < 0) {
        Log::Error("Open link: cannot start xdg-open (" + std::string(std::strerror(-pid)) +
                   "); '" + url + "' not opened");
        return false;
    }
    ChildProcess::ReapLater(pid, {});
    Log::Info("Open link: " + url);
    return true;
}

}  // namespace bb
