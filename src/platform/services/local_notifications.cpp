/*
 * Keeps scheduled notifications as JSON rows in a store table and delivers those that can be read
 * back once their time has come. Schedule turns a notification into a row, and the store's row id
 * becomes the notification's id. A main-thread ticker calls DeliverDue about once a second; it
 * reads the rows through Pending, hands the due ones to deliver_, then moves their rows on or
 * erases them. Channels and the ids already delivered live in memory only, so a channel must be
 * registered in each run before Schedule accepts it.
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/main_thread.h"
#include "platform/store/key_value_store.h"

namespace bb {

const char* NameOf(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Unavailable:
            return "Unavailable";
        case NotificationStatus::Unknown:
            return "Unknown";
        case NotificationStatus::Scheduled:
            return "Scheduled";
        case NotificationStatus::Delivered:
            return "Delivered";
    }
    // Reached only by a number outside the enumeration; with no default case a compiler can warn
    // when a new enumerator has no name here.
    return "Unknown";
}

namespace {

// Rows hold whole milliseconds since the clock's epoch, so anything finer is cut off and a time
// read back can be slightly earlier than the one scheduled.
std::int64_t ToMs(WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
WallTime FromMs(std::int64_t ms) {
    return WallTime(std::chrono::milliseconds(ms));
}

std::string RowOf(const std::string& channel, const Notification& n) {
    nlohmann::json row = {{"channel", channel},
                          {"title", n.title},
                          {"text", n.text},
                          {"smallIcon", n.smallIcon},
                          {"largeIcon", n.largeIcon},
                          {"showTimestamp", n.showTimestamp},
                          {"fireTimeMs", ToMs(n.fireTime)},
                          {"repeatSeconds", nullptr}};
    if (n.repeatInterval)
        row["repeatSeconds"] = n.repeatInterval->count();
    return row.dump();
}

// A row written by RowOf; nothing (after a warning) when it is not one.
std::optional<PendingNotification> FromRow(std::int64_t id, const std::string& text) {
    // With exceptions turned off, broken text gives a discarded value; contains() and is_object()
    // are false for it, so it is refused below like any other wrong row.
    const nlohmann::json row = nlohmann::json::parse(text, nullptr, false);
    const auto str = [&](const char* key) {
        return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : "";
    };
    // Times the clock can hold: up to the year 2200, repeats of at most a year.
    constexpr std::int64_t kLastMs = 7258118400000, kLongestRepeat = 366 * 24 * 3600;
    // The parser stores non-negative integers as unsigned, so a number above hi is refused before
    // the signed read, where 2^63 would come out negative. hi itself must not be negative, because
    // it is cast to unsigned.
    const auto within = [&](const char* key, std::int64_t lo, std::int64_t hi) {
        return row.is_object() && row.contains(key) && row[key].is_number_integer() &&
               !(row[key].is_number_unsigned() &&
                 row[key].get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) &&
               row[key].get<std::int64_t>() >= lo && row[key].get<std::int64_t>() <= hi;
    };
    if (!within("fireTimeMs", 0, kLastMs) || !row.contains("channel") ||
        !row["channel"].is_string() || id > INT32_MAX ||
        (row.contains("repeatSeconds") && !within("repeatSeconds", 1, kLongestRepeat))) {
        Log::Warning(
            fmt::format("Notifications: skipping pending notification {}, which is not "
                        "a notification the game wrote",
                        id));
        return std::nullopt;
    }
    PendingNotification p;
    p.id = static_cast<int>(id);
    p.channel = str("channel");
    p.notification.title = str("title");
    p.notification.text = str("text");
    p.notification.smallIcon = str("smallIcon");
    p.notification.largeIcon = str("largeIcon");
    p.notification.showTimestamp = row.value("showTimestamp", false);
    p.notification.fireTime = FromMs(row["fireTimeMs"].get<std::int64_t>());
    if (row.contains("repeatSeconds") && row["repeatSeconds"].is_number_integer())
        p.notification.repeatInterval =
            std::chrono::seconds(row["repeatSeconds"].get<std::int64_t>());
    return p;
}

}  // namespace

// ownStore_ is declared before store_ and so is built first, which lets store_ point into it. The
// ticker captures this, so the object must stay at one address until the destructor removes the
// ticker.
LocalNotifications::LocalNotifications(KeyValueStore* store)
    : ownStore_(store ? nullptr : KeyValueStore::OpenInMemory()),
      store_(store ? store : ownStore_.get()),
      deliver_(&DeliverToDesktop) {
    ticker_ = MainThread::AddTicker([this](float dt) {
        sinceCheck_ += dt;
        if (sinceCheck_ >= 1.f) {
            // Reset to zero rather than reduced by one: after a long frame there is one check, not
            // several in a row, since a single DeliverDue handles everything due.
            sinceCheck_ = 0.f;
            DeliverDue();
        }
    });
}

LocalNotifications::~LocalNotifications() {
    MainThread::RemoveTicker(ticker_);
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    channels_[channel.id] = channel;
}

int LocalNotifications::Schedule(const Notification& notification, const std::string& channelId) {
    // An unknown channel stores nothing and returns -1. Delivery does not look at channels_ again,
    // so rows from an earlier run need no registered channel.
    if (!channels_.count(channelId)) {
        Log::Error("Notifications: no channel '" + channelId + "'; '" + notification.title +
                   "' not scheduled");
        return -1;
    }
    const std::int64_t id = store_->AddRow(kTable, RowOf(channelId, notification));
    return id > INT32_MAX ? -1 : static_cast<int>(id);
}

NotificationStatus LocalNotifications::Status(int id) const {
    // Delivered ids are looked up first because their rows are gone. A repeating notification
    // keeps its row and never enters delivered_, so it stays Scheduled. After a restart delivered_
    // is empty and a delivered id answers Unknown.
    if (auto it = delivered_.find(id); it != delivered_.end())
        return it->second;
    const StoreRows rows = store_->Rows(kTable);
    const auto it = rows.find(id);
    return it != rows.end() && FromRow(id, it->second) ? NotificationStatus::Scheduled
                                                       : NotificationStatus::Unknown;
}

// delivered_ is left alone, so ids delivered earlier in this run still report Delivered.
void LocalNotifications::CancelAll() {
    store_->ClearTable(kTable);
}

std::vector<PendingNotification> LocalNotifications::Pending() const {
    std::vector<PendingNotification> out;
    for (const auto& [id, row] : store_->Rows(kTable)) {
        if (std::optional<PendingNotification> p = FromRow(id, row))
            out.push_back(std::move(*p));
    }
    // Earliest first, which DeliverDue relies on to stop at the first one that is not due; equal
    // times keep the order in which the store lists them.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    return out;
}

void LocalNotifications::DeliverDue() {
    const WallTime now = WallClock::Now();
    for (PendingNotification& p : Pending()) {
        if (p.notification.fireTime > now)
            break;
        // deliver_ may have been set to an empty function; the row is still moved on or erased
        // then. The row changes only after the delivery, so a run that ends between the two
        // delivers again next time instead of losing it.
        if (deliver_)
            deliver_(p.channel, p.notification);
        const auto& every = p.notification.repeatInterval;
        if (every && every->count() > 0) {
            // The next delivery after now (missed ones while the game was closed collapse).
            WallTime next = p.notification.fireTime;
            const auto behind = now - next;
            // Whole intervals missed, plus one, always lands after now. Due at 10:00, every hour,
            // now 12:30: behind is 2.5 h, the division gives 2, so 3 hours are added and the next
            // is 13:00. Exactly on time, behind is 0 and one interval is added.
            next += *every * (behind / *every + 1);
            p.notification.fireTime = next;
            store_->SetRow(kTable, p.id, RowOf(p.channel, p.notification));
        } else {
            store_->EraseRow(kTable, p.id);
            delivered_[p.id] = NotificationStatus::Delivered;
        }
    }
}

}  // namespace bb
