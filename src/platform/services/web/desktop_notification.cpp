// Showing a due notification in the browser: the page's Notification API, once the player has
// allowed notifications for the game's page (a page may not ask without a tap).
#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/services/local_notifications.h"

namespace bb {
namespace {

// 1 shown, 0 not allowed, -1 no notifications in this browser (or no page, under node).
// clang-format off
EM_JS(int, bb_show_notification, (const char* title, const char* text), {
    if (typeof Notification === 'undefined')
        return -1;
    if (Notification.permission !== 'granted')
        return 0;
    new Notification(UTF8ToString(title), {body: UTF8ToString(text)});
    return 1;
});
// clang-format on

}  // namespace

bool LocalNotifications::DeliverToDesktop(const std::string& /*channel*/,
                                          const Notification& notification) {
    const int shown = bb_show_notification(notification.title.c_str(), notification.text.c_str());
    if (shown < 0)
        Log::Warning("Notifications: this browser shows no notifications; '" + notification.title +
                     "' not shown");
    else if (shown == 0)
        Log::Warning("Notifications: the page may not show notifications; '" + notification.title +
                     "' not shown");
    return shown > 0;
}

}  // namespace bb
