// Kill points: runs one game operation in forked children, each killed right after one more of
// its store writes, to show what a kill mid-operation leaves in the store file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/key_value_store.h"
#include "platform/store/store.h"

// A store file in a temporary folder of its own, removed with it.
class TempStoreFile {
public:
    TempStoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bb-kill-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    ~TempStoreFile() { std::filesystem::remove_all(folder_); }
    TempStoreFile(const TempStoreFile&) = delete;
    TempStoreFile& operator=(const TempStoreFile&) = delete;

    std::string path() const { return folder_ + "/store.db"; }

    // Every key and value of the file, as text ("key=value " in key order).
    std::string Text() const {
        std::ostringstream text;
        for (const bb::StoreEntry& e : bb::KeyValueStore::OpenFile(path())->Entries()) {
            text << e.key << "=";
            std::visit([&](const auto& v) { text << v; }, e.value);
            text << " ";
        }
        return text.str();
    }

private:
    std::string folder_;
};

struct KillPointRuns {
    std::vector<std::string> killed;  // the file after each killed run
    std::string after;                // the file after the first run that was not killed
};

// Runs `operation` on the file's store in a child killed after its 1st write, then its 2nd, and
// so on, until a run finishes without being killed.
inline KillPointRuns RunWithKillPoints(const TempStoreFile& file,
                                       const std::function<void()>& operation) {
    KillPointRuns runs;
    for (int killAt = 1; runs.after.empty() && killAt < 50; ++killAt) {
        const pid_t child = fork();
        EXPECT_NE(child, -1);
        if (child == -1)
            break;
        if (child == 0) {
            auto store = bb::KeyValueStore::OpenFile(file.path());
            int writes = 0;
            store->SetWriteHookForTests([&](std::string_view) {
                if (++writes == killAt)
                    kill(getpid(), SIGKILL);
            });
            bb::Store::Use(store.get());
            operation();
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            runs.killed.push_back(file.Text());
        else
            runs.after = file.Text();
    }
    return runs;
}
