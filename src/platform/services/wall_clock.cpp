#include "platform/services/wall_clock.h"

#include <mutex>
#include <thread>
#include <vector>

namespace bb {
namespace {

struct ClockState {
    std::mutex mutex;
    std::optional<WallTime> fixed;
};

ClockState& Clock() {
    static ClockState s;
    return s;
}

struct Workers {
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~Workers() { Join(); }
    void Join() {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex);
            running.swap(threads);
        }
        for (std::thread& t : running)
            if (t.joinable())
                t.join();
    }
};

Workers& W() {
    static Workers w;
    return w;
}

}  // namespace

WallTime WallClock::Now() {
    std::lock_guard lock(Clock().mutex);
    return Clock().fixed ? *Clock().fixed : std::chrono::system_clock::now();
}

void WallClock::Set(std::optional<WallTime> time) {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed = time;
}

void WallClock::Advance(std::chrono::seconds by) {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed = (Clock().fixed ? *Clock().fixed : std::chrono::system_clock::now()) + by;
}

void Worker::Run(std::function<void()> fn) {
    Workers& w = W();
    std::lock_guard lock(w.mutex);
    w.threads.emplace_back(std::move(fn));
}

void Worker::JoinAll() {
    W().Join();
}

}  // namespace bb
