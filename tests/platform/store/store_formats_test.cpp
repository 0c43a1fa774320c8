// The behaviour every store file format shares: each case runs on the SQLite file and on the
// journal file (a killed writer's cases are in kill/, as they need child processes).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite/sqlite_store.h"
#include "platform/store/store.h"
#include "store_files.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Checks the same promises on the SQLite and the journal file: values come back after a reopen,
// unreadable files are moved aside, and a path that cannot hold a file leaves a working store in
// memory. Open picks the format from the test parameter, so the bodies stay free of format details
// except where one needs the opposite format. Most tests write in an inner scope or reset the
// store, because closing it before the next open makes the later reads come from disk.
TEST_P(StoreFormatTest, ValuesSurviveCloseAndReopen) {
    const std::string nested = (dir_ / "data" / "brambleby" / "store.db").string();
    {
        auto store = Open(nested);  // the folders do not exist yet
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("currency", 1234);
        store->SetFloat("SpeedBoost", 3.5f);
        // Quotes and SQL text in the value must come back as plain data, whichever format stores
        // them.
        store->SetString("name", "Hen's \"best\"'); DROP TABLE entries; --");
        store->SetInt("Stars 0", 1);
        store->SetInt("Stars 0", 3);  // overwritten
        store->SetInt("musicVolume", 1);
        store->SetFloat("musicVolume", 0.25f);  // changes type
        store->SetInt("gone", 7);
        store->DeleteKey("gone");
    }
    auto store = Open(nested);
    const std::vector<StoreEntry> entries = store->Entries();
    // Ten calls leave five entries: "Stars 0" and "musicVolume" were each set twice but count
    // once, and "gone" was deleted.
    ASSERT_EQ(entries.size(), 5u);
    // Entries come sorted by key in byte order, so capitals precede small letters and "Stars 0"
    // stands before "currency".
    EXPECT_EQ(entries[0].key, "SpeedBoost");
    EXPECT_EQ(entries[0].value, StoreValue(3.5f));
    EXPECT_EQ(entries[1].key, "Stars 0");
    EXPECT_EQ(entries[1].value, StoreValue(3));
    EXPECT_EQ(entries[2].key, "currency");
    EXPECT_EQ(entries[2].value, StoreValue(1234));
    EXPECT_EQ(entries[3].key, "musicVolume");
    EXPECT_EQ(entries[3].value, StoreValue(0.25f));
    EXPECT_EQ(entries[4].key, "name");
    EXPECT_EQ(entries[4].value,
              StoreValue(std::string("Hen's \"best\"'); DROP TABLE entries; --")));
    EXPECT_FALSE(store->HasKey("gone"));
    // After a reopen too, absent keys and keys of another type read as the default.
    EXPECT_EQ(store->GetInt("gone", 5), 5);
    EXPECT_EQ(store->GetString("currency", "d"), "d");
    EXPECT_EQ(store->GetInt("musicVolume", -1), -1);
    EXPECT_EQ(store->GetFloat("name", 2.f), 2.f);
}

TEST_P(StoreFormatTest, DamagedFilesMovedAsideTwiceKeepBothCopies) {
    LogCapture log;
    WriteBytes(path_, std::string(600, 'a'));
    // Opening moves the damaged file aside and puts a new store in its place; the reset closes
    // that store before its file is overwritten again.
    Open(path_).reset();
    WriteBytes(path_, std::string(600, 'b'));
    Open(path_).reset();
    const std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 2u);
    // One copy holds 'a' bytes and the other 'b' bytes, so the second move did not replace the
    // first even though both happened in quick succession.
    EXPECT_NE(ReadBytes(moved[0]), ReadBytes(moved[1]));
}

TEST_P(StoreFormatTest, PathThatCannotHoldAFileFallsBackToMemory) {
    // A plain file stands where a folder is needed, so neither the folder nor the store file below
    // it can be created.
    WriteBytes((dir_ / "not-a-folder").string(), "plain file");
    const std::string path = (dir_ / "not-a-folder" / "store.db").string();
    LogCapture log;
    auto store = Open(path);
    EXPECT_FALSE(store->IsPersistent());
    // An empty path goes with a store that is not persistent; callers cannot take the requested
    // path for a real file.
    EXPECT_TRUE(store->Path().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("memory"), std::string::npos);
    // The fallback store still works for the rest of its life, it just leaves nothing on disk.
    store->SetInt("currency", 3);
    EXPECT_EQ(store->GetInt("currency"), 3);
    EXPECT_EQ(ReadBytes(dir_ / "not-a-folder"), "plain file");

    log.Clear();
    // An empty path takes the same way out, again with one log line.
    EXPECT_FALSE(Open("")->IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_P(StoreFormatTest, DeleteAllEmptiesTheFileToo) {
    {
        auto store = Open(path_);
        store->SetInt("CurrentLevelID", 4);
        store->SetFloat("PanBoost", 2.f);
        store->SetString("s", "x");
        store->DeleteAll();
        for (const char* key : {"CurrentLevelID", "PanBoost", "s"}) {
            EXPECT_FALSE(store->HasKey(key)) << key;
        }
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("FirstTime", 1);  // the store goes on after it
    }
    auto store = Open(path_);
    // Only the key written after DeleteAll is left, so the removal reached the file and the old
    // values do not return on reopen.
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("FirstTime"), 1);
}

TEST_P(StoreFormatTest, FloatsReadBackBitForBitAfterReopen) {
    const std::vector<float> values = {
        0.1f,
        1.0f / 3.0f,
        12.6f,
        -0.0f,
        16777217.0f,  // rounds to 16777216 as a float; must stay that
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };
    {
        auto store = Open(path_);
        for (std::size_t i = 0; i < values.size(); ++i) {
            store->SetFloat("f" + std::to_string(i), values[i]);
        }
        // NaN is kept out of the table because its exact bits are not compared; it only has to
        // remain a NaN.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = Open(path_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        // Comparing bits tells -0.0f from 0.0f, which compare equal as floats. The default 42 is
        // not among the values, so a missing key fails too.
        EXPECT_EQ(Bits(store->GetFloat(key, 42.f)), Bits(values[i])) << key;
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_P(StoreFormatTest, AFileItCannotReadIsMovedAsideAndTheStoreStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const bool sqlite = std::string(GetParam().name) == "sqlite";
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::string& path) {
             std::string bytes(4096, '\0');
             // Gives 3, 10, 17 and so on, wrapping at 256, so the file holds every byte value and
             // starts with neither format's header.
             for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
             WriteBytes(path, bytes);
         }},
        {"a few bytes", [](const std::string& path) { WriteBytes(path, "BB"); }},
        {"a store file of the other format",
         [sqlite](const std::string& path) {
             // Opens the path in the format that is not under test, which leaves a well-formed
             // file that this format must still refuse.
             auto other =
                 KeyValueStore::OpenFile(path, sqlite ? JournalStoreFormat() : SqliteStoreFormat());
             other->SetInt("currency", 9);
             // Pushes the value into the main file; `other` then closes at the end of the lambda,
             // before the helper reads the original bytes.
             other->Flush();
         }},
        {"folder in the file's place", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the folder case the helper compares empty strings in place of file bytes, since a
        // folder has none to read.
        ExpectMovedAsideAndRecovered(*this, GetParam().format, c.make);
    }
}

// Runs the six tests above once per format, twelve runs in all, with FormatName ending each name
// in sqlite or journal.
INSTANTIATE_TEST_SUITE_P(Formats, StoreFormatTest, StoreFormats(), FormatName);

}  // namespace
}  // namespace bb
