// The store file formats against a killed writer: a write that returned is kept, and a batch
// lands whole or not at all. Each case forks a child process and kills it.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "platform/store/store_files.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using StoreKillTest = StoreFormatTest;

TEST_P(StoreKillTest, ProcessKilledRightAfterAWriteLosesNothing) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = Open(path_);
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
    auto store = Open(path_);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store->Entries().size(), 23u);
    EXPECT_EQ(store->GetInt("Stars 19"), 2);
    EXPECT_EQ(store->GetFloat("HealthBoost"), 4.5f);
    EXPECT_EQ(store->GetString("last"), "written just before the kill");
    EXPECT_EQ(store->GetInt("currency"), 99);
}

TEST_P(StoreKillTest, ABatchLandsWholeOrNotAtAllAndSingleWritesStayDurable) {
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
    Open(path_)->SetInt("old", 7);
    const std::map<fs::path, std::string> seed = Files();
    // Writes: 1 single, 2-5 the batch, 6 after.
    for (int killAt = 1; killAt <= 6; ++killAt) {
        SCOPED_TRACE(killAt);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const auto& [file, bytes] : seed) WriteBytes(file.string(), bytes);
        ASSERT_TRUE(KilledAfterWrite(path_, GetParam().format, killAt, work));
        auto store = Open(path_);
        EXPECT_EQ(store->GetInt("single"), 1);
        const bool whole = killAt == 6;  // killed after the batch's end
        EXPECT_EQ(store->GetInt("Stars 0"), whole ? 3 : 0);
        EXPECT_EQ(store->GetInt("currency"), whole ? 16 : 0);
        EXPECT_EQ(store->GetInt("CurrentLevelID"), whole ? 1 : 0);
        EXPECT_EQ(store->HasKey("old"), !whole);
        EXPECT_EQ(store->HasKey("after"), killAt == 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StoreKillTest, StoreFormats(), FormatName);

}  // namespace
}  // namespace bb
