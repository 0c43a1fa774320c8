// Child processes of the desktop services (the notification service, the link opener): started
// through an argument vector, never a shell, and reaped between frames, so no call waits on one.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace bb {

struct ChildProcess {
    // Starts args[0] (looked up on PATH) with the arguments; the child's pid, or -errno when it
    // cannot be started.
    static pid_t Start(std::vector<std::string> args);
    // Reaps `pid` once it ends, checking between frames; `done` then runs on the main thread
    // with whether it exited with status 0.
    static void ReapLater(pid_t pid, std::function<void(bool succeeded)> done);
};

}  // namespace bb
