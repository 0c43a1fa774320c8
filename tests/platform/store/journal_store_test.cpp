// The journal store file's own cases: damaged tails, the durable-write hook and the rewrite.
#include "platform/store/journal/journal_store.h"

#include <cstdint>
#include <filesystem>
#include <map>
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

// Exercises a store opened through KeyValueStore::OpenFile with the journal format, mostly by
// writing, closing, altering the raw bytes and opening again. StoreFolder gives each test its own
// temporary folder, and path_ is the one file that all the opens in a test share, so a store is
// closed before its bytes are edited. Damage has two outcomes: a broken tail is trimmed in place
// with a warning, while a broken complete record gets the old file set aside with an error. The
// other tests count durable writes and bound the file's growth.
class JournalStoreTest : public ::testing::Test, protected StoreFolder {};

TEST_F(JournalStoreTest, ADamagedTailIsCutOffAndLaterWritesLandBehindTheGoodPart) {
    struct Case {
        const char* name;
        bool hitsALastRecord;  // else it follows the good records
        void (*damage)(std::string& bytes);
    };
    // Both appended tails are eight bytes long, as much as a record's length and checksum. The
    // last one reads as length 0x7fffffff, low byte first; its explicit count of 8 keeps the zero
    // bytes, where a plain literal would end at the first.
    const std::vector<Case> cases = {
        {"the last record cut short", true,
         [](std::string& bytes) { bytes.resize(bytes.size() - 3); }},
        {"garbage after the last record", false,
         [](std::string& bytes) { bytes += "\x07garbage"; }},
        {"a length past the end", false,
         [](std::string& bytes) { bytes += std::string("\xff\xff\xff\x7f\0\0\0\0", 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's folder lasts for the whole test, so without this a case would start with
        // the keys of the one before.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        {
            auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
            store->SetInt("currency", 40);
            store->SetString("name", "hen");
        }
        // Measured before the optional third record, because a record that lost three bytes must
        // disappear entirely and leave the file at this size again.
        const std::size_t whole = fs::file_size(path_);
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
        EXPECT_TRUE(MovedAside().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(fs::file_size(path_), whole);

        store->SetInt("Stars 1", 2);
        store.reset();
        log.Clear();
        // A silent second open shows that the tail was really removed, and that the new record was
        // not written behind bytes a reader cannot get past.
        auto reopened = KeyValueStore::OpenFile(path_, JournalStoreFormat());
        EXPECT_EQ(reopened->GetInt("Stars 1"), 2);
        EXPECT_EQ(reopened->GetInt("currency"), 40);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Where each record of a journal file starts.
std::vector<std::size_t> RecordStarts(const std::string& bytes) {
    std::vector<std::size_t> starts;
    // Records follow an 8-byte file header, each with 4 bytes of length, 4 of checksum and then
    // the payload. A record at 8 with a 12-byte payload puts the next one at 8 + 8 + 12 = 28.
    for (std::size_t pos = 8; pos + 8 <= bytes.size();) {
        starts.push_back(pos);
        std::uint32_t size = 0;
        // The length is stored low byte first. The cast to an unsigned byte keeps values from 0x80
        // up from being sign-extended where char is signed.
        for (int i = 0; i < 4; ++i)
            size |= std::uint32_t{static_cast<std::uint8_t>(bytes[pos + i])} << (8 * i);
        pos += 8 + size;
    }
    return starts;
}

TEST_F(JournalStoreTest, ADamagedRecordIsKeptAsideAndTheRecordsAroundItAreRecovered) {
    // Records: 0 currency, 1 name, 2 batch begin, 3 Stars 0, 4 Chicks 0, 5 commit, 6 level.
    const auto write = [](KeyValueStore& store) {
        store.SetInt("currency", 40);
        store.SetString("name", "hen");
        {
            StoreBatch win(store);
            store.SetInt("Stars 0", 3);
            store.SetInt("Chicks 0", 2);
        }
        store.SetInt("CurrentLevelID", 1);
    };
    struct Case {
        const char* name;
        int record;
        std::size_t byte;  // of the record, from its start (0-3 length, 4-7 checksum)
        const char* lost;  // the key whose record is damaged
    };
    for (const Case& c : {Case{"a bit of the first record's value", 0, 20, "currency"},
                          Case{"a bit of a length", 1, 0, "name"},
                          Case{"a bit of a checksum inside a batch", 3, 5, "Stars 0"},
                          Case{"a bit of the last record", 6, 9, "CurrentLevelID"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // The temporary store lives until the end of this statement, so it is closed before the
        // file is read.
        write(*KeyValueStore::OpenFile(path_, JournalStoreFormat()));
        std::string bytes = ReadBytes(path_);
        const std::vector<std::size_t> starts = RecordStarts(bytes);
        // Five keys make seven records because the batch adds its begin and commit; the table's
        // indices up to 6 rely on this.
        ASSERT_EQ(starts.size(), 7u);
        // Flips a single bit. In the length case this changes the size by 4, so stepping by that
        // length misses the next record, yet the later keys must still be found.
        bytes[starts[static_cast<std::size_t>(c.record)] + c.byte] ^= 0x04;
        WriteBytes(path_, bytes);

        LogCapture log;
        auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
        ASSERT_TRUE(store->IsPersistent());
        const std::map<std::string, int> ints = {
            {"currency", 40}, {"Stars 0", 3}, {"Chicks 0", 2}, {"CurrentLevelID", 1}};
        // A missing key reads as 0, which none of the expected values is, so a lost record cannot
        // pass for a kept one. Chicks 0 must survive even when its batch neighbour is the damaged
        // record.
        for (const auto& [key, value] : ints)
            EXPECT_EQ(store->GetInt(key), key == c.lost ? 0 : value) << key;
        EXPECT_EQ(store->GetString("name"), std::string("name") == c.lost ? "" : "hen");
        // The damaged file is kept as it was, and the player is told once.
        const std::vector<fs::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(ReadBytes(moved[0]) == bytes);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(moved[0].string()), std::string::npos);

        store->SetInt("Stars 1", 2);
        store.reset();
        log.Clear();
        auto reopened = KeyValueStore::OpenFile(path_, JournalStoreFormat());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(reopened->GetInt("Stars 1"), 2);
        // Five keys were written, one was lost and Stars 1 was added: 5 - 1 + 1 = 5.
        EXPECT_EQ(reopened->Entries().size(), 5u);
        EXPECT_EQ(MovedAside().size(), 1u);
    }
}

TEST_F(JournalStoreTest, TheHookRunsOnceForEachWriteOutsideABatchAndOnceForABatch) {
    int synced = 0;
    JournalStoreOptions options;
    // The hook captures synced by reference, so the counter is declared before the store and
    // outlives it.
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
    // The batch's four changes add one call in total, made when the batch object is destroyed at
    // the end of the block.
    EXPECT_EQ(synced, 3);
}

TEST_F(JournalStoreTest, AGrowingFileIsRewrittenShorterAndKeepsEveryValueAndRow) {
    int synced = 0;
    JournalStoreOptions options;
    options.compactAtBytes = 512;
    options.afterDurableWrite = [&] { ++synced; };
    {
        auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat(options));
        EXPECT_EQ(store->AddRow("schedule", "kept"), 1);
        for (int i = 0; i < 2000; ++i) {
            store->SetRow("schedule", 2, std::to_string(i));
            store->SetInt("currency", i);
            store->SetString("level " + std::to_string(i % 5), std::to_string(i));
            // Checked after every three writes, so the file may pass the 512-byte threshold for a
            // while but must never reach twice that.
            EXPECT_LT(fs::file_size(path_), 1024u) << i;
        }
        // Declared after the store and so destroyed before it, which lets the batch commit while
        // the store is still open.
        StoreBatch batch(*store);
        store->SetFloat("SpeedBoost", 3.5f);
    }
    // One added row, 2000 rounds of three writes and one batch give 1 + 6000 + 1 = 6002; rewrites
    // come on top, hence a lower bound.
    EXPECT_GE(synced, 6002) << "every write, the batch and each rewrite";
    EXPECT_FALSE(fs::exists(path_ + ".next"));
    LogCapture log;
    auto store = KeyValueStore::OpenFile(path_, JournalStoreFormat());
    EXPECT_TRUE(log.Lines().empty());
    // Currency, five level keys and SpeedBoost make 7; the schedule rows are not counted among the
    // entries.
    EXPECT_EQ(store->Entries().size(), 7u);
    EXPECT_EQ(store->GetInt("currency"), 1999);
    EXPECT_EQ(store->GetString("level 4"), "1999");
    // The last i below 2000 that is divisible by 5 is 1995.
    EXPECT_EQ(store->GetString("level 0"), "1995");
    EXPECT_EQ(store->GetFloat("SpeedBoost"), 3.5f);
    EXPECT_EQ(store->Rows("schedule"), (StoreRows{{1, "kept"}, {2, "1999"}}));
}

}  // namespace
}  // namespace bb
