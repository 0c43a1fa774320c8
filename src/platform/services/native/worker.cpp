// Worker on threads: each job runs on a thread of its own; the threads are joined at exit.
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/wall_clock.h"

namespace bb {
namespace {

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

void Worker::Run(std::function<void()> fn) {
    Workers& w = W();
    std::lock_guard lock(w.mutex);
    w.threads.emplace_back(std::move(fn));
}

void Worker::JoinAll() {
    W().Join();
}

}  // namespace bb
