// The journal store file's own cases: damaged tails, the durable-write hook and the rewrite.
#include "platform/store/journal/journal_store.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "store_files.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Runs a journal-backed KeyValueStore on real files in a temporary folder and checks what the
// bytes on disk mean to a later open. One test damages the end of a closed file and expects the
// next open to trim it, one counts afterDurableWrite calls, and one sets a small compactAtBytes so
// that the file is rewritten again and again. Where the log matters, LogCapture is created after
// the file is prepared, so its lines come from the open being checked.
class JournalStoreTest : public ::testing::Test, protected StoreFolder {};

TEST_F(JournalStoreTest, ADamagedTailIsCutOffAndLaterWritesLandBehindTheGoodPart) {
    struct Case {
        const char* name;
        bool hitsALastRecord;  // else it follows the good records
        void (*damage)(std::string& bytes);
    };
    // The last case passes the count 8 because its bytes contain NULs, at which a plain C string
    // would end.
    const std::vector<Case> cases = {
        {"the last record cut short", true,
         [](std::string& bytes) { bytes.resize(bytes.size() - 3); }},
        {"a byte of the last record flipped", true,
         [](std::string& bytes) { bytes.back() ^= 0x40; }},
        {"garbage after the last record", false,
         [](std::string& bytes) { bytes += "\x07garbage"; }},
        {"a length past the end", false,
         [](std::string& bytes) { bytes += std::string("\xff\xff\xff\x7f\0\0\0\0", 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        {
            auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
            store->SetInt("currency", 40);
            store->SetString("name", "hen");
        }
        // Taken while the file holds just the two good entries, so this is the length a damaged
        // file must shrink back to.
        const std::size_t whole = fs::file_size(path_);
        // The first two cases damage a record of their own, so a lost "Stars 0" shows the cut
        // while "currency" and "name" stay whole. The temporary store closes at the end of the
        // statement, before the bytes are read.
        if (c.hitsALastRecord)
            KeyValueStore::OpenFile(path_, JournalStoreFormat())->SetInt("Stars 0", 3);
        std::string bytes = ReadBytes(path_);
        c.damage(bytes);
        WriteBytes(path_, bytes);

        LogCapture log;
        auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->GetInt("currency"), 40);
        EXPECT_EQ(store->GetString("name"), "hen");
        EXPECT_FALSE(store->HasKey("Stars 0"));
        // A bad tail is repaired in place with one warning; the file is not moved aside.
        EXPECT_TRUE(MovedAside().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        // The trim happens during the open itself, as nothing has been written since.
        EXPECT_EQ(fs::file_size(path_), whole);

        store->SetInt("Stars 1", 2);
        store.reset();
        // Drops the warning from the repair, so that the empty log below speaks for the second
        // open alone.
        log.Clear();
        auto reopened = KeyValueStore::OpenFile(path_, JournalStoreFormat());
        EXPECT_EQ(reopened->GetInt("Stars 1"), 2);
        EXPECT_EQ(reopened->GetInt("currency"), 40);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(JournalStoreTest, TheHookRunsOnceForEachWriteOutsideABatchAndOnceForABatch) {
    // Declared before the store because the hook holds it by reference.
    int synced = 0;
    JournalStoreOptions options;
    options.afterDurableWrite = [&] { ++synced; };
    auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat(options));
    store->SetInt("currency", 1);
    store->DeleteKey("currency");
    store->DeleteKey("never there");  // no write at all
    EXPECT_EQ(synced, 2);
    {
        StoreBatch batch(*store);
        store->SetInt("Stars 0", 3);
        store->SetInt("currency", 16);
        store->DeleteAll();
        store->SetInt("CurrentLevelID", 1);
        EXPECT_EQ(synced, 2) << "a batch is not durable before its commit";
    }
    // The batch's four writes add a single call at the closing brace: 2 + 1 = 3.
    EXPECT_EQ(synced, 3);
}

TEST_F(JournalStoreTest, AGrowingFileIsRewrittenShorterAndKeepsEveryValue) {
    int synced = 0;
    JournalStoreOptions options;
    options.compactAtBytes = 512;
    options.afterDurableWrite = [&] { ++synced; };
    {
        auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat(options));
        for (int i = 0; i < 2000; ++i) {
            store->SetInt("currency", i);
            store->SetString("level " + std::to_string(i % 5), std::to_string(i));
            // Checked after every pair of writes, so the file may pass the 512-byte mark only
            // briefly and never reach twice that size.
            EXPECT_LT(fs::file_size(path_), 1024u) << i;
        }
        StoreBatch batch(*store);
        store->SetFloat("SpeedBoost", 3.5f);
    }
    // 2000 rounds of two writes give 4000 calls and the batch gives one more; rewrites add to
    // that, hence "at least".
    EXPECT_GE(synced, 4001) << "every write, the batch and each rewrite";
    EXPECT_FALSE(fs::exists(path_ + ".next"));
    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
    EXPECT_TRUE(log.Lines().empty());
    // "currency", "level 0" to "level 4" and "SpeedBoost" make seven.
    EXPECT_EQ(store->Entries().size(), 7u);
    EXPECT_EQ(store->GetInt("currency"), 1999);
    EXPECT_EQ(store->GetString("level 4"), "1999");
    // The last i with i % 5 == 0 is 1995, while 1999 went to "level 4".
    EXPECT_EQ(store->GetString("level 0"), "1995");
    EXPECT_EQ(store->GetFloat("SpeedBoost"), 3.5f);
}

}  // namespace
}  // namespace bb
