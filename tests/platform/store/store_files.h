// Test helpers for store files: a temporary folder per test, raw file bytes, a killed writer.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite/sqlite_store.h"

namespace bb {

// A temporary folder for the store files of one test.
class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bb-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir_ = pattern;
        path_ = (dir_ / "store.db").string();
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    // The files in the folder whose names start with store.db.corrupt- (side files left out).
    std::vector<std::filesystem::path> MovedAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("store.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::filesystem::path dir_;
    std::string path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A store file format, named for the cases' names.
struct NamedFormat {
    const char* name;
    StoreFormat format;
};

// A folder for each case of a table that runs on every store file format.
class StoreFormatTest : public ::testing::TestWithParam<NamedFormat>, protected StoreFolder {
protected:
    std::unique_ptr<KeyValueStore> Open(const std::string& path) {
        return KeyValueStore::OpenFile(path, GetParam().format);
    }
    // Every file in the folder with its bytes.
    std::map<std::filesystem::path, std::string> Files() const {
        std::map<std::filesystem::path, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            files[entry.path()] = ReadBytes(entry.path());
        return files;
    }
};

// The formats every shared case runs on, and their names in the cases' names.
inline auto StoreFormats() {
    return ::testing::Values(NamedFormat{"sqlite", SqliteStoreFormat()},
                             NamedFormat{"journal", JournalStoreFormat()});
}
inline std::string FormatName(const ::testing::TestParamInfo<NamedFormat>& info) {
    return info.param.name;
}

// A child process opens the store at `path`, runs `work` on it and is killed right after the
// store's `killAt`-th write (1-based). Returns false when `work` finished with fewer writes.
template <typename Work>
bool KilledAfterWrite(const std::string& path, const StoreFormat& format, int killAt, Work work) {
    const pid_t child = fork();
    if (child == 0) {
        auto store = KeyValueStore::OpenFile(path, format);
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

// `make` leaves a file the format cannot read at the folder's store path. Opening the store must
// move it aside unchanged with one error naming both paths, start empty, and keep what it writes.
inline void ExpectMovedAsideAndRecovered(StoreFolder& folder, const StoreFormat& format,
                                         const std::function<void(const std::string&)>& make) {
    namespace fs = std::filesystem;
    const std::string& path = folder.path_;
    fs::remove_all(folder.dir_);
    fs::create_directory(folder.dir_);
    make(path);
    const std::string original = fs::is_regular_file(path) ? ReadBytes(path) : "";

    LogCapture log;
    auto store = KeyValueStore::OpenFile(path, format);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Entries().empty());
    const std::vector<fs::path> moved = folder.MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE((fs::is_regular_file(moved[0]) ? ReadBytes(moved[0]) : "") == original)
        << "the moved file differs from the one that was there";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(moved[0].string()), std::string::npos)
        << log.Lines()[0].text;

    store->SetInt("currency", 5);
    store.reset();
    log.Clear();
    EXPECT_EQ(KeyValueStore::OpenFile(path, format)->GetInt("currency"), 5);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace bb
