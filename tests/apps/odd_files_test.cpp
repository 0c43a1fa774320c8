// Odd things where the game's files go (a folder it may not enter, a folder or a pipe in a file's
// place, a store file that links out of its folder): the run says what was wrong, goes on with
// defaults, never aborts or hangs, and its exit code and report tell whether it saved.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "apps/brambleby/headless_run.h"
#include "platform/core/log.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/main_thread.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "support/kill_points.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    bool saved = false;
    std::string error;
};

// Plays level 0 from its demo on `dataDir` in a child process that runs without root's rights
// (which would open any folder), so that a folder's mode counts; gives up after a minute.
Outcome PlayAsAUser(const std::string& dataDir) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(60);  // a run that hangs is killed, and fails the case
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(100);
        HeadlessOptions o;
        o.level = 0;
        o.contentDir = fs::path(BB_SOURCE_DIR) / "content";
        o.inputFile = o.contentDir / "levels" / "level0" / "demo.json";
        o.dataDir = dataDir;
        std::string text;
        try {
            const HeadlessResult r = RunHeadless(o);
            text = std::to_string(r.exitCode) + " " +
                   (r.report.is_object() && r.report.value("saved", false) ? "1" : "0") + " " +
                   r.error;
        } catch (const std::exception& e) {
            text = "-2 0 threw " + std::string(e.what());
        }
        [[maybe_unused]] const ssize_t n = ::write(out[1], text.data(), text.size());
        _exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Outcome o;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.size() < 3)
        return o;
    o.exitCode = std::stoi(text);
    o.saved = text[text.find(' ') + 1] == '1';
    o.error = text.substr(text.find(' ') + 3);
    return o;
}

TEST(OddFilesTest, ARunOnAnOddDataFolderSaysSoAndGoesOnWithDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> make;
        int exitCode;
        bool saved;
    };
    const Case cases[] = {
        {"a data folder it may not enter",
         [](const fs::path& data) { fs::permissions(data, fs::perms::none); }, kExitNotSaved,
         false},
        {"a folder in the remote values' place",
         [](const fs::path& data) { fs::create_directory(data / "remote_config_active.json"); },
         kExitPlayed, true},
        {"a pipe in the remote values' place",
         [](const fs::path& data) {
             ASSERT_EQ(::mkfifo((data / "remote_config_active.json").c_str(), 0666), 0);
         },
         kExitPlayed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempStoreFile file;
        const fs::path folder = fs::path(file.path()).parent_path();
        fs::permissions(folder, fs::perms::all);
        const fs::path data = folder / "data";
        fs::create_directory(data);
        fs::permissions(data, fs::perms::all);
        c.make(data);
        const Outcome o = PlayAsAUser(data.string());
        fs::permissions(data, fs::perms::all);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.error;
        EXPECT_EQ(o.saved, c.saved);
        if (!c.saved) {
            EXPECT_NE(o.error.find("could not be saved"), std::string::npos) << o.error;
        }
    }
}

TEST(OddFilesTest, ARemoteConfigurationFileThatIsNoPlainFileFailsTheFetchWithItsName) {
    TempStoreFile file;
    const fs::path folder = fs::path(file.path()).parent_path();
    const fs::path asFolder = folder / "remote.json";
    fs::create_directory(asFolder);
    const fs::path asPipe = folder / "pipe.json";
    ASSERT_EQ(::mkfifo(asPipe.c_str(), 0666), 0);
    for (const auto& [path, what] :
         {std::pair{asFolder, "is a folder"}, std::pair{asPipe, "is not a plain file"}}) {
        bb::LogCapture log;
        bb::MainThread::Clear();
        bb::LocalRemoteConfig config({path.string(), "", bb::DependencyStatus::Available, 0.f});
        bb::Task<> fetch = config.FetchAsync();
        bb::MainThread::Drain();
        EXPECT_TRUE(fetch.IsFaulted());
        EXPECT_TRUE(log.Contains(path.string() + ": " + what)) << path;
    }
}

TEST(OddFilesTest, AStoreFileLinkingOutOfItsFolderIsNotFollowed) {
    // The link leads to another folder's store (it would take this game's writes) and to a file
    // of the player's (it would be moved aside as damaged).
    TempStoreFile file, elsewhere;
    {
        auto other = bb::KeyValueStore::OpenFile(elsewhere.path());
        other->SetInt("currency", 99);
    }
    const std::string notes = fs::path(elsewhere.path()).parent_path() / "notes.txt";
    std::ofstream(notes) << "the player's own file";
    for (const std::string& outside : {elsewhere.path(), notes}) {
        SCOPED_TRACE(outside);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(file.path() + suffix);
        fs::create_symlink(outside, file.path());
        bb::LogCapture log;
        {
            auto store = bb::KeyValueStore::OpenFile(file.path());
            EXPECT_FALSE(store->HasKey("currency"));
            store->SetInt("currency", 5);
            EXPECT_TRUE(store->IsPersistent());
        }
        EXPECT_TRUE(log.Contains("is a symbolic link to " + outside + ", outside its folder"));
        EXPECT_FALSE(fs::is_symlink(file.path())) << "the store has a file of its own";
        EXPECT_EQ(bb::KeyValueStore::OpenFile(file.path())->GetInt("currency"), 5);
    }
    EXPECT_EQ(bb::KeyValueStore::OpenFile(elsewhere.path())->GetInt("currency"), 99);
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's own file");
    EXPECT_TRUE(fs::exists(notes));
}

}  // namespace
