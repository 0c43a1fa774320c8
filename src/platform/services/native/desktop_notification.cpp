// Showing a due notification on a desktop: notify-send, started through an argument vector and
// reaped between frames (a slow or absent notification daemon never holds a frame).
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/services/local_notifications.h"
#include "platform/services/native/child_process.h"

namespace bb {

bool LocalNotifications::DeliverToDesktop(const std::string& /*channel*/,
                                          const Notification& notification) {
    const pid_t pid =
        ChildProcess::Start({"notify-send", "--", notification.title, notification.text});
    if (pid < 0) {
        Log::Warning("Notifications: no desktop notification service (notify-send: " +
                     std::string(std::strerror(-pid)) + "); '" + notification.title +
                     "' not shown");
        return false;
    }
    ChildProcess::ReapLater(pid, [title = notification.title](bool shown) {
        if (!shown)
            Log::Warning("Notifications: the desktop notification service did not answer; '" +
                         title + "' not shown");
    });
    return true;
}

}  // namespace bb
