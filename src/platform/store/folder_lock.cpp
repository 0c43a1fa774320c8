/*
 * Opens or creates the lock file, takes an exclusive flock on it without waiting, and then writes
 * this process's id into it. The lock lives as long as the open descriptor, which passes to a
 * FileLock on success and is closed on the failing paths. The id serves messages alone: a caller
 * that finds the lock held reads it through HolderOf.
 */
#include "platform/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace bb {
namespace {

class FileLock final : public FolderLock {
public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() override { ::close(fd_); }  // closing the last descriptor drops the flock

private:
    int fd_;
};

// The process the lock file names, as its holder wrote it ("" when it cannot be read).
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return {};
    std::string pid(text, static_cast<std::size_t>(n));
    // Cuts the trailing newline: in "1234\n" the last digit is at 3, so the cut is at 4. For
    // blanks alone npos + 1 is 0, and all of it goes.
    pid.erase(pid.find_last_not_of("\n ") + 1);
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

FolderLockResult LockFolderWithFile(const std::string& folder) {
    FolderLockResult result;
    const std::string path = (std::filesystem::path(folder) / kFolderLockFile).string();
    // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs this process starts.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        result.message = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.message = fmt::format("{} is not a plain file", path);
        return result;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            const std::string holder = HolderOf(fd);
            result.outcome = FolderLockOutcome::Held;
            result.message = holder.empty() ? "another process" : "process " + holder;
        } else {
            result.message = fmt::format("cannot lock {}: {}", path, std::strerror(errno));
        }
        ::close(fd);
        return result;
    }
    // Name the holder, for the message a second copy prints (the lock holds without it).
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so a shorter id leaves no digits of a longer one behind it.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    result.outcome = FolderLockOutcome::Taken;
    result.lock = std::make_unique<FileLock>(fd);
    return result;
}

}  // namespace bb
