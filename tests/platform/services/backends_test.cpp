// The local service backends on their own: tasks and the main thread, link checks, the
// notification schedule kept in the store's file, the remote-configuration and settings files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/app_services.h"
#include "platform/services/local_notifications.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/main_thread.h"
#include "platform/services/services.h"
#include "platform/services/task.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite/sqlite_store.h"
#include "platform/store/store.h"

namespace {

// The process id in the name keeps test programs running at the same time off each other's files.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("bb_" + std::to_string(::getpid()) + "_" + name);
}

// The main-thread queue is shared by the whole program, so it is emptied first; a leftover
// continuation would change the count that Drain returns.
TEST(ServiceTaskTest, MainThreadContinuationsWaitForTheDrain) {
    bb::MainThread::Clear();
    bb::TaskSource<int> source;
    std::thread::id ranOn;
    int got = 0;
    source.task().ContinueWithOnMainThread([&](bb::Task<int> t) {
        got = t.Result();
        ranOn = std::this_thread::get_id();
    });
    // The join guarantees that SetResult has finished before got is read, so the 0 below means the
    // continuation was queued, not that the worker was late.
    std::thread worker([&] { source.SetResult(42); });
    worker.join();
    EXPECT_EQ(got, 0);  // finished on the worker; the continuation is queued
    EXPECT_EQ(bb::MainThread::Drain(), 1);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A task finishes once; later outcomes are ignored.
    source.SetCanceled();
    // The earlier SetResult(42) stands: the SetCanceled call after it changed nothing.
    EXPECT_TRUE(source.task().IsCompletedSuccessfully());
    bb::TaskSource<> failed;
    failed.SetFaulted("no network");
    EXPECT_TRUE(failed.task().IsFaulted());
    EXPECT_EQ(failed.task().Error(), "no network");
}

TEST(AppServicesTest, OnlyWebLinksAreHandedOn) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is matched without regard to case and a host must follow it. Other schemes, a
    // leading dash, blanks and line breaks are refused.
    const Case cases[] = {
        {"https://store.example/app?id=1", true},
        {"HTTP://store.example", true},
        {"http://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://x.example", false},
        {"https://x.example/a b", false},
        {"https://x.example/\n--flag", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // This launcher records the link and always returns true, so a false from OpenUrl comes from
    // its own check. The two recorded links are the two good cases, which shows that refused ones
    // do not get this far.
    bb::AppServices::SetUrlLauncher([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    bb::LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(bb::AppServices::OpenUrl(c.url), c.ok) << c.url;
    EXPECT_EQ(opened.size(), 2u);
    // The launcher refers to the local vector, so it is taken out before the vector is destroyed.
    bb::AppServices::SetUrlLauncher({});
}

// The schedule lives in the store's file in both formats, and lands with the store's batch or
// not at all: a run killed with a batch open (a button press half-way) leaves the file as it was.
TEST(LocalNotificationsTest, ScheduleIsKeptInTheStoreFileAndLandsWithItsBatch) {
    const struct {
        const char* name;
        bb::StoreFormat format;
    } formats[] = {{"sqlite", bb::SqliteStoreFormat()}, {"journal", bb::JournalStoreFormat()}};
    const bb::WallTime when = bb::WallTime(std::chrono::hours(500000));
    const bb::Notification note{
        "Title", "Body", "icon_1", "icon_2", true, when, std::chrono::hours(6)};
    // Opens the store and a notification service on top of it, as a new run would. The service
    // keeps a plain pointer to the store; a pair destroys its second member first, so the service
    // goes before the store it points to.
    const auto open = [](const std::filesystem::path& file, const bb::StoreFormat& format) {
        auto store = bb::KeyValueStore::OpenFile(file.string(), format);
        auto n = std::make_unique<bb::LocalNotifications>(store.get());
        n->RegisterChannel(
            {"c", "Default Channel", "Generic Notifications", bb::NotificationImportance::High});
        return std::make_pair(std::move(store), std::move(n));
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const auto file = TempFile(std::string("notify.") + f.name);
        std::filesystem::remove(file);
        {
            auto [store, n] = open(file, f.format);
            // Declared after the store and the service, the batch ends first when the block
            // closes. The schedule and the isNotify key therefore reach the file together.
            bb::StoreBatch press(*store);
            EXPECT_EQ(n->Schedule(note, "nowhere"), -1);  // no such channel
            const int id = n->Schedule(note, "c");
            EXPECT_EQ(n->Status(id), bb::NotificationStatus::Scheduled);
            store->SetInt("isNotify", 1);
        }
        {
            auto [store, n] = open(file, f.format);
            // Read by a newly opened store and service, so what is found here came from the file.
            // The fire time and the six-hour repeat must survive the trip exactly.
            auto pending = n->Pending();
            ASSERT_EQ(pending.size(), 1u);
            EXPECT_EQ(pending[0].notification.title, "Title");
            EXPECT_EQ(pending[0].notification.fireTime, when);
            EXPECT_EQ(pending[0].notification.repeatInterval,
                      std::chrono::seconds(std::chrono::hours(6)));
            store->DeleteAll();  // a reset of the progress keeps the schedule
            EXPECT_EQ(n->Pending().size(), 1u);
            // Killed in the middle of a press: neither the cancel nor the key reach the file.
            store->BeginBatch();
            // The batch is left open when the block ends, which stands in for the kill. Inside the
            // run the cancel is already visible, as the empty Pending below shows, but the file
            // must not change.
            n->CancelAll();
            store->SetInt("isNotify", 0);
            EXPECT_TRUE(n->Pending().empty());
        }
        {
            auto [store, n] = open(file, f.format);
            EXPECT_EQ(n->Pending().size(), 1u);
            // DeleteAll ran outside the batch and did remove the key. The later SetInt would have
            // brought it back with 0, so its absence proves that the open batch was dropped.
            EXPECT_FALSE(store->HasKey("isNotify"));
            // With no batch open the cancel lands by itself, and the next open finds an empty
            // schedule.
            n->CancelAll();
        }
        auto [store, n] = open(file, f.format);
        EXPECT_TRUE(n->Pending().empty());
        std::filesystem::remove(file);
    }
}

TEST(LocalRemoteConfigTest, BrokenFilesAreNamedAndFetchesFault) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each message names the place and what was expected. In the first case the parser takes the n
    // for the start of null and stops at the o, byte 3 counting from one. The minutes cover the
    // largest 32-bit int, a negative and the largest unsigned 64-bit number, so none may wrap
    // round into the range 0 to 525600.
    const Case cases[] = {
        {"{not json", "malformed JSON at byte 3"},
        {"[1, 2]", "not a JSON object"},
        {R"({"values": [1, 2]})", "values: expected an object of integers"},
        {R"({"fetch": "sometimes"})", "fetch: expected \"success\""},
        {R"({"fetch": "throttle", "throttleMinutes": 2147483647})",
         "throttleMinutes: expected a whole number of minutes from 0 to 525600"},
        {R"({"throttleMinutes": -5})", "throttleMinutes: expected a whole number of minutes"},
        {R"({"fetch": "throttle", "throttleMinutes": 18446744073709551615})",
         "throttleMinutes: expected a whole number of minutes from 0 to 525600"},
    };
    const auto file = TempFile("remote.json");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the configuration reads it.
        std::ofstream(file) << c.json;
        bb::LogCapture log;
        bb::MainThread::Clear();
        bb::LocalRemoteConfig config({file.string(), "", bb::DependencyStatus::Available, 0.f});
        bb::Task<> fetch = config.FetchAsync();
        bb::MainThread::Drain();
        EXPECT_TRUE(fetch.IsFaulted()) << c.json;
        EXPECT_TRUE(log.Contains(file.string() + ": " + c.error)) << c.json;
        EXPECT_EQ(config.Info().lastFetchFailureReason, bb::FetchFailureReason::Error);
    }
    // A document nested 70,000 deep, as a fetched file and as the values a run activated: named
    // and refused, never a crash.
    std::ofstream(file) << "{\"values\": " << std::string(70000, '[');
    {
        bb::LogCapture log;
        bb::MainThread::Clear();
        bb::LocalRemoteConfig config(
            {file.string(), file.string(), bb::DependencyStatus::Available, 0.f});
        // Checked before any fetch, so these two messages come from the constructor reading the
        // activated values. The fetch then meets the same document and faults on the depth limit.
        EXPECT_TRUE(log.Contains(file.string() + ": values[0][0]")) << "the activated values";
        EXPECT_TRUE(log.Contains("starting from the defaults"));
        bb::Task<> fetch = config.FetchAsync();
        bb::MainThread::Drain();
        EXPECT_TRUE(fetch.IsFaulted());
        EXPECT_TRUE(log.Contains("nested deeper than 16 levels"));
    }
    // A value that is not an integer is left out, with its key named; the rest is fetched.
    std::ofstream(file) << R"({"values": {"A": 1.5, "B": 7, "C": "9"}})";
    bb::LogCapture log;
    bb::LocalRemoteConfig config({file.string(), "", bb::DependencyStatus::Available, 0.f});
    // Defaults are set, values fetched and then activated before reading. A is 1.5 in the file, so
    // its default 3 stays; B becomes 7; C is a string with no default, so it falls back to the
    // static value.
    config.SetDefaultsAsync({{"A", 3}});
    config.FetchAsync();
    bb::MainThread::Drain();
    config.ActivateAsync();
    EXPECT_EQ(config.GetValue("A").LongValue(), 3);
    EXPECT_EQ(config.GetValue("A").source, bb::ValueSource::DefaultValue);
    EXPECT_EQ(config.GetValue("B").LongValue(), 7);
    EXPECT_EQ(config.GetValue("C").source, bb::ValueSource::StaticValue);
    EXPECT_TRUE(log.Contains("values.A: expected a 64-bit integer"));
    std::filesystem::remove(file);
}

TEST(ServiceSettingsTest, ShippedSettingsLoadAndBrokenOnesAreNamed) {
    bb::Result<bb::ServiceSettings> shipped =
        bb::LoadServiceSettings(std::string(BB_SOURCE_DIR) + "/content/settings/services.json");
    ASSERT_TRUE(shipped.ok()) << shipped.error();
    EXPECT_EQ(shipped.value().adGameId.size(), 7u);
    EXPECT_TRUE(bb::AppServices::IsWebLink(shipped.value().shareLink));
    // The path is tested just as the loader returns it, so it has to be usable from the directory
    // the tests run in.
    EXPECT_TRUE(std::filesystem::exists(shipped.value().remoteConfig.file));

    const auto file = TempFile("services.json");
    std::ofstream(file) << R"({"adGameId": 4827316})";
    bb::Result<bb::ServiceSettings> bad = bb::LoadServiceSettings(file.string());
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), file.string() + ": adGameId: expected a string, got an int (4827316)");
    // One value below the range and two above it. The message is compared by its beginning, since
    // rfind from position 0 matches only at the start, and the printed number after it is left
    // open.
    for (const char* seconds : {"-1", "1e300", "86400"}) {
        std::ofstream(file) << R"({"videoSeconds": )" << seconds << "}";
        bad = bb::LoadServiceSettings(file.string());
        ASSERT_FALSE(bad.ok()) << seconds;
        EXPECT_EQ(bad.error().rfind(
                      file.string() + ": videoSeconds: expected seconds from 0 to 3600, got ", 0),
                  0u)
            << bad.error();
    }
    std::filesystem::remove(file);
}

}  // namespace
