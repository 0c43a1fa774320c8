// One game per data folder: a second copy started on a folder that a running game holds is
// refused before it reads or writes anything there, and the first keeps every write.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "platform/store/folder_lock.h"
#include "platform/store/key_value_store.h"
#include "support/kill_points.h"

namespace {

namespace fs = std::filesystem;

HeadlessOptions WinLevel0(const std::string& dataDir) {
    HeadlessOptions o;
    o.level = 0;
    o.contentDir = fs::path(BB_SOURCE_DIR) / "content";
    o.inputFile = o.contentDir / "levels" / "level0" / "demo.json";
    o.dataDir = dataDir;
    return o;
}

bool ReadCount(int fd, int& count) {
    return ::read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

TEST(FolderLockTest, ASecondCopyIsRefusedAndTheKilledFirstLosesNothing) {
    TempStoreFile file;
    const std::string folder = fs::path(file.path()).parent_path().string();
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t first = fork();
    ASSERT_NE(first, -1);
    if (first == 0) {
        // The first copy: a whole game session on the folder, saving one value after another and
        // saying after each how many have landed.
        ::close(acks[0]);
        SessionOptions so;
        so.contentDir = fs::path(BB_SOURCE_DIR) / "content";
        so.dataDir = folder;
        GameSession session(so);
        if (!session.Open())
            _exit(1);
        for (int n = 1;; ++n) {
            session.store().SetInt("kept " + std::to_string(n), n);
            if (::write(acks[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n))
                _exit(1);
            ::usleep(2000);
        }
    }
    ::close(acks[1]);
    int landed = 0;
    while (landed < 20 && ReadCount(acks[0], landed)) {
    }
    ASSERT_EQ(landed, 20) << "the first copy did not start";

    // The second copy would win level 0 and save it: it is turned away with its own exit code.
    const HeadlessResult second = RunHeadless(WinLevel0(folder));
    EXPECT_EQ(second.exitCode, kExitFolderHeld);
    EXPECT_NE(second.error.find("already running on the data folder " + folder), std::string::npos)
        << second.error;
    EXPECT_NE(second.error.find("process " + std::to_string(first)), std::string::npos)
        << second.error;
    EXPECT_TRUE(second.report.is_null());

    // The first plays on after the refusal, and is killed in the middle of its writes.
    const int before = landed;
    while (landed < before + 20 && ReadCount(acks[0], landed)) {
    }
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (int n = 0; ReadCount(acks[0], n);) landed = n;
    ::close(acks[0]);

    {
        auto store = bb::KeyValueStore::OpenFile(file.path());
        for (int n = 1; n <= landed; ++n) ASSERT_EQ(store->GetInt("kept " + std::to_string(n)), n);
        EXPECT_FALSE(store->HasKey("currency")) << "the refused copy wrote into the folder";
        EXPECT_FALSE(store->HasKey("CurrentLevelID")) << "the refused copy wrote into the folder";
    }

    // The killed game's lock went with its process: the next copy plays and saves.
    const HeadlessResult next = RunHeadless(WinLevel0(folder));
    ASSERT_EQ(next.exitCode, kExitPlayed) << next.error;
    EXPECT_EQ(next.report["outcome"], "won");
    EXPECT_EQ(next.report["saved"], true);
    EXPECT_EQ(bb::KeyValueStore::OpenFile(file.path())->GetInt("kept " + std::to_string(landed)),
              landed);
}

TEST(FolderLockTest, TheLockIsPerFolderAndGoesWithItsHolder) {
    TempStoreFile a, b;
    const std::string folderA = fs::path(a.path()).parent_path().string();
    const std::string folderB = fs::path(b.path()).parent_path().string();
    bb::FolderLockResult held = bb::LockFolderWithFile(folderA);
    ASSERT_EQ(held.outcome, bb::FolderLockOutcome::Taken) << held.message;
    // Another open of the lock file, as a second process makes, finds it held and by whom.
    const bb::FolderLockResult again = bb::LockFolderWithFile(folderA);
    EXPECT_EQ(again.outcome, bb::FolderLockOutcome::Held);
    EXPECT_EQ(again.message, "process " + std::to_string(::getpid()));
    EXPECT_EQ(bb::LockFolderWithFile(folderB).outcome, bb::FolderLockOutcome::Taken);
    held.lock.reset();
    EXPECT_EQ(bb::LockFolderWithFile(folderA).outcome, bb::FolderLockOutcome::Taken);

    // A lock file that is a link to somewhere else is not followed.
    fs::remove(fs::path(folderB) / bb::kFolderLockFile);
    fs::create_symlink(a.path(), fs::path(folderB) / bb::kFolderLockFile);
    const bb::FolderLockResult linked = bb::LockFolderWithFile(folderB);
    EXPECT_EQ(linked.outcome, bb::FolderLockOutcome::Failed);
    EXPECT_FALSE(fs::exists(a.path()));
}

}  // namespace
