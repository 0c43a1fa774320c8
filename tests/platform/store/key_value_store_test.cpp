#include "platform/store/key_value_store.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// A temporary folder for the store files of one test.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bb-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "store.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The files in the folder whose names start with store.db.corrupt-.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("store.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir_;
    std::string path_;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(StoreFileTest, ValuesSurviveCloseAndReopen) {
    const std::string nested = (dir_ / "data" / "brambleby" / "store.db").string();
    {
        auto store = KeyValueStore::OpenFile(nested);  // the folders do not exist yet
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("currency", 1234);
        store->SetFloat("SpeedBoost", 3.5f);
        store->SetString("name", "Hen's \"best\"'); DROP TABLE entries; --");
        store->SetInt("Stars 0", 1);
        store->SetInt("Stars 0", 3);  // overwritten
        store->SetInt("musicVolume", 1);
        store->SetFloat("musicVolume", 0.25f);  // changes type
        store->SetInt("gone", 7);
        store->DeleteKey("gone");
    }
    auto store = KeyValueStore::OpenFile(nested);
    const std::vector<StoreEntry> entries = store->Entries();
    ASSERT_EQ(entries.size(), 5u);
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
}

TEST_F(StoreFileTest, ProcessKilledRightAfterAWriteLosesNothing) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = KeyValueStore::OpenFile(path_);
        for (int level = 0; level < 20; ++level) store->SetInt("Stars " + std::to_string(level), 2);
        store->SetFloat("HealthBoost", 4.5f);
        store->SetString("last", "written just before the kill");
        store->SetInt("currency", 99);
        kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store->Entries().size(), 23u);
    EXPECT_EQ(store->GetInt("Stars 19"), 2);
    EXPECT_EQ(store->GetFloat("HealthBoost"), 4.5f);
    EXPECT_EQ(store->GetString("last"), "written just before the kill");
    EXPECT_EQ(store->GetInt("currency"), 99);
}

// A child process opens the store at `path`, runs `work` on it and is killed right after the
// store's `killAt`-th write (1-based). Returns false when `work` finished with fewer writes.
template <typename Work>
bool KilledAfterWrite(const std::string& path, int killAt, Work work) {
    const pid_t child = fork();
    if (child == 0) {
        auto store = KeyValueStore::OpenFile(path);
        int writes = 0;
        store->SetWriteHookForTests([&](std::string_view) {
            if (++writes == killAt)
                kill(getpid(), SIGKILL);
        });
        work(*store);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(StoreFileTest, ABatchLandsWholeOrNotAtAllAndSingleWritesStayDurable) {
    const auto work = [](KeyValueStore& store) {
        store.SetInt("single", 1);
        {
            StoreBatch batch(store);
            store.SetInt("Stars 0", 3);
            {
                StoreBatch inner(store);  // nested: joins the outer batch
                store.SetInt("currency", 16);
            }
            store.DeleteKey("old");
            store.SetInt("CurrentLevelID", 1);
            EXPECT_EQ(store.GetInt("currency"), 16) << "reads see the batch's writes at once";
        }
        store.SetInt("after", 1);
    };
    KeyValueStore::OpenFile(path_)->SetInt("old", 7);
    const std::string seed = ReadBytes(path_);
    const std::string seedWal = ReadBytes(path_ + "-wal");
    // Writes: 1 single, 2-5 the batch, 6 after.
    for (int killAt = 1; killAt <= 6; ++killAt) {
        SCOPED_TRACE(killAt);
        WriteBytes(path_, seed);
        WriteBytes(path_ + "-wal", seedWal);
        fs::remove(path_ + "-shm");
        ASSERT_TRUE(KilledAfterWrite(path_, killAt, work));
        auto store = KeyValueStore::OpenFile(path_);
        EXPECT_EQ(store->GetInt("single"), 1);
        const bool whole = killAt == 6;  // killed after the batch's end
        EXPECT_EQ(store->GetInt("Stars 0"), whole ? 3 : 0);
        EXPECT_EQ(store->GetInt("currency"), whole ? 16 : 0);
        EXPECT_EQ(store->GetInt("CurrentLevelID"), whole ? 1 : 0);
        EXPECT_EQ(store->HasKey("old"), !whole);
        EXPECT_EQ(store->HasKey("after"), killAt == 6);
    }
}

// Makes a database file at `path` with `sql` run in it.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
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
        {"garbage bytes",
         [](const std::string& path) {
             std::string bytes(4096, '\0');
             for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
             WriteBytes(path, bytes);
         }},
        {"database header followed by garbage",
         [](const std::string& path) {
             WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(2000, 'x'));
         }},
        {"database whose page was overwritten",
         [](const std::string& path) {
             MakeDatabase(path,
                          "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                          "NULL, value) WITHOUT ROWID;"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 500) INSERT INTO entries SELECT 'key ' || i, 0, i FROM n;");
             std::string bytes = ReadBytes(path);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (std::size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = '\x5a';
             WriteBytes(path, bytes);
         }},
        {"table of another layout",
         [](const std::string& path) {
             MakeDatabase(path,
                          "CREATE TABLE entries(k TEXT, v BLOB);"
                          "INSERT INTO entries VALUES('currency', x'00');");
         }},
        {"another program's database",
         [](const std::string& path) {
             MakeDatabase(path, "PRAGMA application_id=1234; CREATE TABLE t(x);");
         }},
        {"unmarked database of another program",
         [](const std::string& path) {
             MakeDatabase(path,
                          "CREATE TABLE contacts(name TEXT); INSERT INTO contacts "
                          "VALUES('hen');");
         }},
        {"folder in the file's place", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make(path_);
        const std::string original = fs::is_regular_file(path_) ? ReadBytes(path_) : "";

        LogCapture log;
        auto store = KeyValueStore::OpenFile(path_);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->Entries().empty());
        const std::vector<fs::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE((fs::is_regular_file(moved[0]) ? ReadBytes(moved[0]) : "") == original)
            << "the moved file differs from the one that was there";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(path_), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(moved[0].string()), std::string::npos)
            << log.Lines()[0].text;

        store->SetInt("currency", 5);
        store.reset();
        log.Clear();
        EXPECT_EQ(KeyValueStore::OpenFile(path_)->GetInt("currency"), 5);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(StoreFileTest, AFileThatTakesNoWritesIsMovedAsideAndItsValuesCarriedOver) {
    {
        auto store = KeyValueStore::OpenFile(path_);
        store->SetInt("currency", 5);
        store->SetString("name", "hen");
    }
    // Byte 18 of the header: the format version needed to write. A later one leaves the file
    // readable but read-only.
    std::string bytes = ReadBytes(path_);
    bytes[18] = '\x22';
    WriteBytes(path_, bytes);

    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("currency"), 5);
    EXPECT_EQ(store->GetString("name"), "hen");
    ASSERT_EQ(MovedAside().size(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("carried its 2 values"), std::string::npos)
        << log.Lines()[0].text;
    store->SetInt("currency", 6);
    store.reset();
    log.Clear();
    auto reopened = KeyValueStore::OpenFile(path_);
    EXPECT_EQ(reopened->GetInt("currency"), 6);
    EXPECT_EQ(reopened->GetString("name"), "hen");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFileTest, DamagedFilesMovedAsideTwiceKeepBothCopies) {
    LogCapture log;
    WriteBytes(path_, std::string(600, 'a'));
    KeyValueStore::OpenFile(path_).reset();
    WriteBytes(path_, std::string(600, 'b'));
    KeyValueStore::OpenFile(path_).reset();
    const std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(ReadBytes(moved[0]), ReadBytes(moved[1]));
}

TEST_F(StoreFileTest, PathThatCannotHoldAFileFallsBackToMemory) {
    WriteBytes((dir_ / "not-a-folder").string(), "plain file");
    const std::string path = (dir_ / "not-a-folder" / "store.db").string();
    LogCapture log;
    auto store = KeyValueStore::OpenFile(path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->Path().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("memory"), std::string::npos);
    store->SetInt("currency", 3);
    EXPECT_EQ(store->GetInt("currency"), 3);
    EXPECT_EQ(ReadBytes(dir_ / "not-a-folder"), "plain file");

    log.Clear();
    EXPECT_FALSE(KeyValueStore::OpenFile("")->IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(StoreFileTest, RowsWithUnreadableValuesAreSkippedAndTheRestLoads) {
    KeyValueStore::OpenFile(path_)->SetInt("currency", 40);
    MakeDatabase(path_,
                 "INSERT INTO entries VALUES('text in an int', 0, 'seven');"
                 "INSERT INTO entries VALUES('too big', 0, 4294967296);"
                 "INSERT INTO entries VALUES('unknown type', 9, 1);");
    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_);
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("currency"), 40);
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
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", 9), 9);
    EXPECT_EQ(store->GetString("f"), "");
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetFloat("s", 2.f), 2.f);

    store->SetString("i", "now text");
    EXPECT_EQ(store->GetInt("i", 8), 8);
    EXPECT_EQ(store->GetString("i"), "now text");
}

TEST_F(StoreFileTest, DeleteAllEmptiesTheFileToo) {
    {
        auto store = KeyValueStore::OpenFile(path_);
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
    auto store = KeyValueStore::OpenFile(path_);
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("FirstTime"), 1);
}

TEST_F(StoreFileTest, FloatsReadBackBitForBitAfterReopen) {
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
        auto store = KeyValueStore::OpenFile(path_);
        for (std::size_t i = 0; i < values.size(); ++i) {
            store->SetFloat("f" + std::to_string(i), values[i]);
        }
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = KeyValueStore::OpenFile(path_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        EXPECT_EQ(Bits(store->GetFloat(key, 42.f)), Bits(values[i])) << key;
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_F(StoreFileTest, FlushFoldsTheLogIntoTheFile) {
    auto store = KeyValueStore::OpenFile(path_);
    store->SetInt("isNotify", 0);
    const std::string wal = path_ + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    store->Flush();
    EXPECT_EQ(fs::file_size(wal), 0u);
    // The main file alone now holds the value.
    const fs::path copy = dir_ / "copy.db";
    fs::copy_file(path_, copy);
    EXPECT_EQ(KeyValueStore::OpenFile(copy.string())->GetInt("isNotify", 1), 0);
}

TEST(StorePaths, FollowTheDataFolderConventions) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultStorePath(), "/data/xdg/brambleby/store.db");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/brambleby/store.db");
    EXPECT_EQ(StorePathIn("/tmp/run 1"), "/tmp/run 1/store.db");

    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
}

TEST(Store, CurrentIsInMemoryUntilAStoreIsSet) {
    EXPECT_FALSE(Store::Current().IsPersistent());
    auto mine = KeyValueStore::OpenInMemory();
    Store::Use(mine.get());
    Store::Current().SetInt("Coins", 12);
    EXPECT_EQ(mine->GetInt("Coins"), 12);
    {
        ScopedStore scoped;
        EXPECT_EQ(&Store::Current(), &scoped.Get());
        EXPECT_FALSE(Store::Current().HasKey("Coins"));
    }
    EXPECT_EQ(&Store::Current(), mine.get());
    Store::Use(nullptr);
    EXPECT_NE(&Store::Current(), mine.get());
    EXPECT_FALSE(Store::Current().HasKey("Coins"));
}

}  // namespace
}  // namespace bb
