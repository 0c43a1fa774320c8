// Opening links on a desktop: xdg-open, started through an argument vector (never a shell).
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/app_services.h"

extern char** environ;

namespace bb {

bool AppServices::LaunchWithSystem(const std::string& url) {
    std::vector<std::string> args{"xdg-open", url};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        Log::Error("Open link: cannot start xdg-open (" + std::string(std::strerror(err)) + "); '" +
                   url + "' not opened");
        return false;
    }
    // The browser may run for long; reap the opener without holding the frame.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Log::Info("Open link: " + url);
    return true;
}

}  // namespace bb
