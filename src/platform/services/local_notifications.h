// LocalNotifications: the notification scheduler on this machine. The pending schedule is a
// table of the game's store (its rows live in the store's file, in the same transactions as the
// values: a button press that schedules inside a store batch lands with the batch or not at all),
// so it survives restarts. While the game runs, a notification that falls due is delivered through
// the desktop notification service (notify-send) when there is one, and a repeating one moves on by
// its interval; one that fell due while the game was closed is delivered at the next start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/services/notifications.h"

namespace bb {

class KeyValueStore;

class LocalNotifications final : public NotificationService {
public:
    // Shows one notification; false (after logging why) when it could not be shown.
    using Deliverer = std::function<bool(const std::string& channel, const Notification&)>;

    // The schedule is kept in `store`, which must outlive this service; nullptr keeps it in an
    // in-memory store of its own.
    explicit LocalNotifications(KeyValueStore* store = nullptr);
    ~LocalNotifications() override;

    // Replaces the desktop notification service (tests).
    void SetDeliverer(Deliverer deliverer) { deliver_ = std::move(deliverer); }
    // Delivers whatever is due now (also run about once a second while the game runs).
    void DeliverDue();

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& notification, const std::string& channelId) override;
    NotificationStatus Status(int id) const override;
    void CancelAll() override;
    std::vector<PendingNotification> Pending() const override;

    const std::map<std::string, NotificationChannel>& channels() const { return channels_; }

    // The system's notification service: notify-send through an argument vector on a desktop, the
    // page's notifications in the browser (native/ and web/desktop_notification.cpp).
    static bool DeliverToDesktop(const std::string& channel, const Notification& notification);

    // The store table that holds the schedule, one row per pending notification.
    static constexpr const char* kTable = "pending_notifications";

private:
    std::unique_ptr<KeyValueStore> ownStore_;
    KeyValueStore* store_;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, NotificationStatus> delivered_;
    Deliverer deliver_;
    float sinceCheck_ = 0.f;
    int ticker_ = 0;
};

}  // namespace bb
