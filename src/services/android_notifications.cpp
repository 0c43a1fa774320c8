/*
 * Schedules a repeating notification and keeps an on/off switch for it in the persistent store.
 * Start reads the stored flag, schedules if it is 1 and sets up the two labels; the toggle flips
 * the flag, cancels or schedules to match, swaps the labels and flushes the store. The stored flag
 * is what decides, and _notify only mirrors it.
 */
#include "services/android_notifications.h"

#include <chrono>

#include "data/persistent_keys.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/services.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"

namespace {

// Switches the label's whole game object, and skips a label that is not set.
void SetShown(const bb::Ref<bb::Text>& label, bool shown) {
    if (bb::Text* t = label.get())
        t->gameObject()->SetActive(shown);
}

}  // namespace

void AndroidNotifications::Start() {
    // Only a stored 1 counts as on; this also overwrites whatever _notify was set to.
    _notify = keys::Read(keys::isNotify) == 1;
    if (_notify)
        androidNotifications01();
    SetShown(text, !_notify);
    SetShown(text2, _notify);
    if (bb::Text* t = text.get())
        t->SetText("Off");
    if (bb::Text* t = text2.get())
        t->SetText("On");
}

void AndroidNotifications::toggleNotifications() {
    if (keys::Read(keys::isNotify) == 1) {
        _notify = false;
        keys::Write(keys::isNotify, 0);
        bb::Services::Notifications().CancelAll();
        SetShown(text, true);
        SetShown(text2, false);
    } else {
        _notify = true;
        androidNotifications01();
        keys::Write(keys::isNotify, 1);
        SetShown(text2, true);
        SetShown(text, false);
    }
    // Flushed once for both branches, so the new choice is written out without waiting for a later
    // save.
    bb::Store::Current().Flush();
}

void AndroidNotifications::androidNotifications01() {
    bb::NotificationService& scheduler = bb::Services::Notifications();
    // The channel comes first because Android 8 and later deliver a notification only through an
    // existing channel.
    scheduler.RegisterChannel(
        {andriod_id, "Default Channel", "Generic Notifications", bb::NotificationImportance::High});
    bb::Notification n;
    n.title = title_01;
    n.text = content_01;
    n.smallIcon = "icon_1";
    n.largeIcon = "icon_2";
    n.showTimestamp = true;
    // 360 minutes equals the six-hour repeat: scheduled at 09:00, the first is due at 15:00 and
    // the next at 21:00. Each new schedule restarts that count from now.
    n.fireTime = bb::WallClock::Now() + std::chrono::minutes(360);
    n.repeatInterval = std::chrono::hours(6);
    const int id = scheduler.Schedule(n, andriod_id);
    // Scheduled again after a cancel-all: exactly one pending call-back, six hours from now.
    if (scheduler.Status(id) == bb::NotificationStatus::Scheduled) {
        scheduler.CancelAll();
        scheduler.Schedule(n, andriod_id);
    }
}

void RegisterAndroidNotifications(bb::TypeRegistry& r) {
    r.Class<AndroidNotifications, bb::Behaviour>("AndroidNotifications")
        .Field("andriod_id", &AndroidNotifications::andriod_id)
        .Field("title_01", &AndroidNotifications::title_01)
        .Field("content_01", &AndroidNotifications::content_01)
        .Field("_notify", &AndroidNotifications::_notify)
        .Field("text", &AndroidNotifications::text)
        .Field("text2", &AndroidNotifications::text2)
        .Operation("toggleNotifications", &AndroidNotifications::toggleNotifications)
        .Operation("androidNotifications01", &AndroidNotifications::androidNotifications01);
}
