// Showing a due notification on a desktop: notify-send, started through an argument vector.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/local_notifications.h"

extern char** environ;

namespace bb {

bool LocalNotifications::DeliverToDesktop(const std::string& /*channel*/,
                                          const Notification& notification) {
    // The "--" ends option parsing, so a title such as "-5 lives" is taken as text.
    std::vector<std::string> args{"notify-send", "--", notification.title, notification.text};
    std::vector<char*> argv;
    // argv borrows the strings' own buffers, so args must stay alive and unchanged until the spawn
    // call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error code itself instead of setting errno, hence strerror(err)
    // below.
    const int err = posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        Log::Warning("Notifications: no desktop notification service (notify-send: " +
                     std::string(std::strerror(err)) + "); '" + notification.title + "' not shown");
        return false;
    }
    int status = 0;
    // Blocks until the child ends, which also reaps it; a wait interrupted by a signal is
    // restarted.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning("Notifications: the desktop notification service did not answer; '" +
                     notification.title + "' not shown");
        return false;
    }
    return true;
}

}  // namespace bb
