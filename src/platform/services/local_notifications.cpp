/*
 * Keeps scheduled notifications in an SQLite table and hands each one to a deliverer callback once
 * its time has come. Schedule writes a row for a registered channel; a main-thread ticker calls
 * DeliverDue about once a second, which reads the rows earliest first, delivers those due, then
 * deletes a one-off or moves a repeating one forward. Rows in a file outlive the process, while
 * channels and the record of deliveries live in memory, so channels must be registered again in
 * each run before Schedule accepts them.
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/services/main_thread.h"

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
    return "Unknown";
}

namespace {

// Fire times are stored as whole milliseconds since the clock's epoch; anything finer is cut off,
// so a time read back through FromMs can differ from the scheduled one by less than a millisecond.
std::int64_t ToMs(WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
WallTime FromMs(std::int64_t ms) {
    return WallTime(std::chrono::milliseconds(ms));
}

}  // namespace

// The pending schedule: one row per notification in the store's database file.
class LocalNotifications::Table {
public:
    // An empty path goes straight to memory without a log line; a file that fails to open or to
    // take the schema is logged and replaced by memory.
    explicit Table(const std::string& path) {
        if (!path.empty() && Open(path))
            return;
        if (!path.empty())
            Log::Error("Notifications: cannot keep the schedule in " + path +
                       "; keeping it in memory for this run");
        Open(":memory:");
    }
    ~Table() {
        if (db_)
            sqlite3_close(db_);
    }

    int Insert(const std::string& channel, const Notification& n) {
        Statement s(db_,
                    "INSERT INTO pending_notifications (channel, title, body, small_icon, "
                    "large_icon, show_timestamp, fire_time_ms, repeat_seconds) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?, ?)");
        if (!s)
            return -1;
        sqlite3_bind_text(s, 1, channel.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, n.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, n.text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, n.smallIcon.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, n.largeIcon.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 6, n.showTimestamp ? 1 : 0);
        sqlite3_bind_int64(s, 7, ToMs(n.fireTime));
        if (n.repeatInterval)
            sqlite3_bind_int64(s, 8, n.repeatInterval->count());
        else
            sqlite3_bind_null(s, 8);
        if (sqlite3_step(s) != SQLITE_DONE)
            return Fail("schedule");
        // id is the INTEGER PRIMARY KEY, which SQLite makes an alias of the rowid, so this is the
        // id that All() and Status() will see.
        return static_cast<int>(sqlite3_last_insert_rowid(db_));
    }

    // Returns a snapshot ordered by fire time, then id. DeliverDue relies on both: the order lets
    // it stop at the first future row, and the copy lets it update and delete rows while looping.
    // A statement that cannot be prepared gives an empty list.
    std::vector<PendingNotification> All() const {
        std::vector<PendingNotification> out;
        Statement s(db_,
                    "SELECT id, channel, title, body, small_icon, large_icon, show_timestamp, "
                    "fire_time_ms, repeat_seconds FROM pending_notifications ORDER BY "
                    "fire_time_ms, id");
        if (!s)
            return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            PendingNotification p;
            p.id = sqlite3_column_int(s, 0);
            p.channel = Column(s, 1);
            p.notification.title = Column(s, 2);
            p.notification.text = Column(s, 3);
            p.notification.smallIcon = Column(s, 4);
            p.notification.largeIcon = Column(s, 5);
            p.notification.showTimestamp = sqlite3_column_int(s, 6) != 0;
            p.notification.fireTime = FromMs(sqlite3_column_int64(s, 7));
            if (sqlite3_column_type(s, 8) != SQLITE_NULL)
                p.notification.repeatInterval = std::chrono::seconds(sqlite3_column_int64(s, 8));
            out.push_back(std::move(p));
        }
        return out;
    }

    void Remove(int id) { Exec("DELETE FROM pending_notifications WHERE id = ?", id); }
    void MoveTo(int id, WallTime when) {
        Statement s(db_, "UPDATE pending_notifications SET fire_time_ms = ? WHERE id = ?");
        if (!s)
            return;
        sqlite3_bind_int64(s, 1, ToMs(when));
        sqlite3_bind_int(s, 2, id);
        if (sqlite3_step(s) != SQLITE_DONE)
            Fail("reschedule");
    }
    void Clear() { Exec("DELETE FROM pending_notifications", std::nullopt); }

private:
    // Owns one prepared statement and finalizes it on scope exit, so none is still open when the
    // destructor closes the database. It tests false when the database is null or the SQL fails to
    // prepare, and callers check that before binding.
    class Statement {
    public:
        Statement(sqlite3* db, const char* sql) {
            if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
                Log::Error(std::string("Notifications: ") + sqlite3_errmsg(db));
                stmt_ = nullptr;
            }
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        operator sqlite3_stmt*() const { return stmt_; }
        explicit operator bool() const { return stmt_ != nullptr; }

    private:
        sqlite3_stmt* stmt_ = nullptr;
    };

    static std::string Column(sqlite3_stmt* s, int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

    bool Open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // SQLite normally hands back a handle even when opening fails, so it has to be closed
            // here; the null db_ then lets the constructor open the memory database.
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // Waits up to 2000 ms for a lock held by another connection to the file instead of failing
        // at once with a busy error.
        sqlite3_busy_timeout(db_, 2000);
        const char* schema =
            "CREATE TABLE IF NOT EXISTS pending_notifications (id INTEGER PRIMARY KEY, channel "
            "TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, "
            "large_icon TEXT NOT NULL, show_timestamp INTEGER NOT NULL, fire_time_ms INTEGER NOT "
            "NULL, repeat_seconds INTEGER)";
        if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        return true;
    }

    void Exec(const char* sql, std::optional<int> id) {
        Statement s(db_, sql);
        if (!s)
            return;
        if (id)
            sqlite3_bind_int(s, 1, *id);
        if (sqlite3_step(s) != SQLITE_DONE)
            Fail("update");
    }

    // Returns -1 so that Insert can log and give its failure value in one statement; the other
    // callers ignore it.
    int Fail(const char* what) const {
        Log::Error(std::string("Notifications: cannot ") + what + " (" + sqlite3_errmsg(db_) + ")");
        return -1;
    }

    sqlite3* db_ = nullptr;
};

LocalNotifications::LocalNotifications(const std::string& databasePath)
    : table_(std::make_unique<Table>(databasePath)), deliver_(&DeliverToDesktop) {
    // The callback captures this, so the destructor must remove the ticker before the members go.
    // Counting starts at zero, so rows left due from an earlier run are first looked at about a
    // second after construction, unless DeliverDue is called directly.
    ticker_ = MainThread::AddTicker([this](float dt) {
        sinceCheck_ += dt;
        if (sinceCheck_ >= 1.f) {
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
    if (!channels_.count(channelId)) {
        Log::Error("Notifications: no channel '" + channelId + "'; '" + notification.title +
                   "' not scheduled");
        return -1;
    }
    return table_->Insert(channelId, notification);
}

NotificationStatus LocalNotifications::Status(int id) const {
    if (auto it = delivered_.find(id); it != delivered_.end())
        return it->second;
    for (const PendingNotification& p : table_->All())
        if (p.id == id)
            return NotificationStatus::Scheduled;
    return NotificationStatus::Unknown;
}

void LocalNotifications::CancelAll() {
    table_->Clear();
}

std::vector<PendingNotification> LocalNotifications::Pending() const {
    return table_->All();
}

void LocalNotifications::DeliverDue() {
    const WallTime now = WallClock::Now();
    for (const PendingNotification& p : table_->All()) {
        if (p.notification.fireTime > now)
            break;
        if (deliver_)
            deliver_(p.channel, p.notification);
        const auto& every = p.notification.repeatInterval;
        // A zero interval would divide by zero below, so zero and negative ones count as one-off.
        if (every && every->count() > 0) {
            // The next delivery after now (missed ones while the game was closed collapse).
            WallTime next = p.notification.fireTime;
            const auto behind = now - next;
            // Whole intervals already missed, plus one, keep the rhythm of the stored fire time
            // and land strictly after now. Due 10:00, every hour, now 12:30: behind / *every is 2,
            // so next is 10:00 + 3 h = 13:00. Due exactly now gives 0 + 1, one interval on.
            next += *every * (behind / *every + 1);
            table_->MoveTo(p.id, next);
        } else {
            table_->Remove(p.id);
            delivered_[p.id] = NotificationStatus::Delivered;
        }
    }
}

}  // namespace bb
