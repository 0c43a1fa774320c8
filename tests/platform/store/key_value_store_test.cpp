// The SQLite store file's own cases (the behaviour every store file shares is in
// store_formats_test.cpp), the in-memory store and the process-wide current store.
#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/sqlite/sqlite_store.h"
#include "platform/store/store.h"
#include "store_files.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// A temporary folder for the SQLite store's own cases.
class StoreFileTest : public ::testing::Test, protected StoreFolder {};

// Makes a database file at `path` with `sql` run in it.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on with whatever
    // file is there.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(StoreFileTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const std::vector<Case> cases = {
        {"database header followed by garbage",
         [](const std::string& path) {
             // The count 16 keeps the NUL that ends SQLite's header string; without it the 'x'
             // bytes would start one place early and the header would not match.
             WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(2000, 'x'));
         }},
        {"database whose page was overwritten",
         [](const std::string& path) {
             // 500 rows make the file longer than three blocks of 4096 bytes, which the overwrite
             // below relies on.
             MakeDatabase(path,
                          "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                          "NULL, value) WITHOUT ROWID;"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 500) INSERT INTO entries SELECT 'key ' || i, 0, i FROM n;");
             std::string bytes = ReadBytes(path);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4104 to 12287. The first 4096 bytes, with the database header,
             // stay intact, so the file still opens as a database and the damage shows only when
             // later pages are read.
             for (std::size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = '\x5a';
             WriteBytes(path, bytes);
         }},
        {"table of another layout",
         [](const std::string& path) {
             // The table has the expected name but other columns, so finding a table called
             // entries is not enough to accept a file.
             MakeDatabase(path,
                          "CREATE TABLE entries(k TEXT, v BLOB);"
                          "INSERT INTO entries VALUES('currency', x'00');");
         }},
        {"another program's database",
         [](const std::string& path) {
             // Here the application id names a different owner.
             MakeDatabase(path, "PRAGMA application_id=1234; CREATE TABLE t(x);");
         }},
        {"unmarked database of another program",
         [](const std::string& path) {
             // No application id is set here, so only the unfamiliar table tells that the file
             // belongs to something else.
             MakeDatabase(path,
                          "CREATE TABLE contacts(name TEXT); INSERT INTO contacts "
                          "VALUES('hen');");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper empties the folder before it calls make, so no case sees the files of the one
        // before.
        ExpectMovedAsideAndRecovered(*this, SqliteStoreFormat(), c.make);
    }
}

TEST_F(StoreFileTest, AFileThatTakesNoWritesIsMovedAsideAndItsValuesCarriedOver) {
    {
        auto store = KeyValueStore::OpenFile(path_, SqliteStoreFormat());
        store->SetInt("currency", 5);
        store->SetString("name", "hen");
    }
    // Byte 18 of the header: the format version needed to write. A later one leaves the file
    // readable but read-only.
    std::string bytes = ReadBytes(path_);
    // 0x22 is 34, above the values 1 and 2 that SQLite knows for this byte. The store was closed
    // above, so no open connection holds the old header.
    bytes[18] = '\x22';
    WriteBytes(path_, bytes);

    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_, SqliteStoreFormat());
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("currency"), 5);
    EXPECT_EQ(store->GetString("name"), "hen");
    // The old file is kept under another name although its values could be read and copied.
    ASSERT_EQ(MovedAside().size(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("carried its 2 values"), std::string::npos)
        << log.Lines()[0].text;
    // Proves that the replacement file takes writes, which the original no longer did.
    store->SetInt("currency", 6);
    store.reset();
    log.Clear();
    auto reopened = KeyValueStore::OpenFile(path_, SqliteStoreFormat());
    EXPECT_EQ(reopened->GetInt("currency"), 6);
    EXPECT_EQ(reopened->GetString("name"), "hen");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFileTest, RowsWithUnreadableValuesAreSkippedAndTheRestLoads) {
    // Creates the table in the store's own layout and closes the file again, so the raw rows below
    // go in beside one good row.
    KeyValueStore::OpenFile(path_, SqliteStoreFormat())->SetInt("currency", 40);
    // Type 0 marks an int, so 'seven' does not fit it; 4294967296 is 2^32, one more than 32 bits
    // can hold; 9 is no known type.
    MakeDatabase(path_,
                 "INSERT INTO entries VALUES('text in an int', 0, 'seven');"
                 "INSERT INTO entries VALUES('too big', 0, 4294967296);"
                 "INSERT INTO entries VALUES('unknown type', 9, 1);");
    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_, SqliteStoreFormat());
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("currency"), 40);
    // Bad rows cost only themselves: the file stays in place and each one is logged once, three in
    // all.
    EXPECT_TRUE(MovedAside().empty());
    ASSERT_EQ(log.Lines().size(), 3u);
    for (const char* key : {"text in an int", "too big", "unknown type"}) {
        EXPECT_TRUE(log.Contains(key)) << key;
    }
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

TEST(KeyValueStore, AbsentKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("none"), 0);
    EXPECT_EQ(store->GetFloat("none"), 0.f);
    EXPECT_EQ(store->GetString("none"), "");
    EXPECT_EQ(store->GetInt("none", 1), 1);
    EXPECT_FALSE(store->HasKey("none"));

    store->SetInt("i", 4);
    store->SetFloat("f", 0.5f);
    store->SetString("s", "text");
    for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store->HasKey(key)) << key;
    // Getters do not convert: the int 4 read as a float gives the caller's default, not 4.0.
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", 9), 9);
    EXPECT_EQ(store->GetString("f"), "");
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetFloat("s", 2.f), 2.f);

    store->SetString("i", "now text");
    // Setting a key replaces its type along with its value, so the old int 4 is gone and the
    // default 8 comes back.
    EXPECT_EQ(store->GetInt("i", 8), 8);
    EXPECT_EQ(store->GetString("i"), "now text");
}

TEST_F(StoreFileTest, FlushFoldsTheLogIntoTheFile) {
    auto store = KeyValueStore::OpenFile(path_, SqliteStoreFormat());
    store->SetInt("isNotify", 0);
    const std::string wal = path_ + "-wal";
    // The store must still be open here: SQLite normally folds in and deletes the log when the
    // last connection closes.
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    store->Flush();
    // The log is cut to zero length but not removed, so its size can still be asked for.
    EXPECT_EQ(fs::file_size(wal), 0u);
    // The main file alone now holds the value.
    const fs::path copy = dir_ / "copy.db";
    fs::copy_file(path_, copy);
    // The copy has no log beside it, and the default is 1, so a 0 can only come from the main
    // file.
    EXPECT_EQ(KeyValueStore::OpenFile(copy.string(), SqliteStoreFormat())->GetInt("isNotify", 1),
              0);
}

TEST(StorePaths, FollowTheDataFolderConventions) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    const std::string xdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultStorePath(), "/data/xdg/brambleby/store.db");
    // An empty value counts as unset, and so does the relative path below; both fall back to the
    // folder under HOME.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    // A folder given by the caller gets the file name only, without the brambleby subfolder.
    EXPECT_EQ(StorePathIn("/tmp/run 1"), "/tmp/run 1/store.db");

    // The variable was unset just above, so it needs setting again only if it had a value before.
    // The environment belongs to the whole process, and later tests would see the change.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
}

TEST(Store, CurrentIsInMemoryUntilAStoreIsSet) {
    EXPECT_FALSE(Store::Current().IsPersistent());
    auto mine = KeyValueStore::OpenInMemory();
    // Only a raw pointer is handed over; `mine` keeps ownership and must outlive its time as the
    // current store.
    Store::Use(mine.get());
    Store::Current().SetInt("Coins", 12);
    EXPECT_EQ(mine->GetInt("Coins"), 12);
    {
        // Becomes the current store for this block and starts without "Coins"; at the closing
        // brace the earlier store is current again.
        ScopedStore scoped;
        EXPECT_EQ(&Store::Current(), &scoped.Get());
        EXPECT_FALSE(Store::Current().HasKey("Coins"));
    }
    EXPECT_EQ(&Store::Current(), mine.get());
    // Null brings back the in-memory fallback, before `mine` is destroyed. The fallback never
    // received "Coins", as that write went to `mine`.
    Store::Use(nullptr);
    EXPECT_NE(&Store::Current(), mine.get());
    EXPECT_FALSE(Store::Current().HasKey("Coins"));
}

}  // namespace
}  // namespace bb
