/*
 * Starts a child without waiting for it, then follows it with a non-blocking waitpid that
 * reschedules itself through the main thread's delayed work until the child has ended.
 */
#include "platform/services/native/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/services/main_thread.h"

extern char** environ;

namespace bb {
namespace {

constexpr float kPollSeconds = 0.05f;

void Poll(pid_t pid, std::function<void(bool)> done) {
    int status = 0;
    pid_t got = 0;
    do {
        got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        MainThread::PostAfter(
            kPollSeconds, [pid, done = std::move(done)]() mutable { Poll(pid, std::move(done)); });
        return;
    }
    // A signal death, a non-zero exit status and a failed waitpid are all reported as false.
    if (done)
        done(got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

pid_t ChildProcess::Start(std::vector<std::string> args) {
    if (args.empty())
        return -EINVAL;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawnp needs the closing null; the pointers stay valid because args is this call's own
    // copy.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns its error number instead of setting errno.
    return err != 0 ? -err : pid;
}

void ChildProcess::ReapLater(pid_t pid, std::function<void(bool)> done) {
    Poll(pid, std::move(done));
}

}  // namespace bb
