// NotificationService: the phone's local notification scheduler — channels, notifications with a
// first delivery and a repeat interval, their status, and cancelling every pending one.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/wall_clock.h"

namespace bb {

enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    bool showTimestamp = false;
    WallTime fireTime{};
    std::optional<std::chrono::seconds> repeatInterval;  // nothing: delivered once
};

enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };
const char* NameOf(NotificationStatus status);

struct PendingNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the notification's id (−1 when it cannot be scheduled).
    virtual int Schedule(const Notification& notification, const std::string& channelId) = 0;
    virtual NotificationStatus Status(int id) const = 0;
    virtual void CancelAll() = 0;
    // What is waiting to be delivered, soonest first.
    virtual std::vector<PendingNotification> Pending() const = 0;
};

}  // namespace bb
