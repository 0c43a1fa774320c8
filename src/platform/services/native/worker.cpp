// Worker on a thread: one long-lived thread runs the jobs in the order given (started with the
// first job, joined at exit), so however many checks the scenes start, no finished thread is left
// behind.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/services/wall_clock.h"

namespace bb {
namespace {

struct Workers {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::thread thread;
    bool stopping = false;

    ~Workers() { Join(); }

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;  // stopping, with nothing left to run
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
    // Runs what is queued, then ends the thread (the next job starts a new one).
    void Join() {
        std::thread ending;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            ending.swap(thread);
        }
        wake.notify_all();
        if (ending.joinable())
            ending.join();
        std::lock_guard lock(mutex);
        stopping = false;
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
    w.jobs.push_back(std::move(fn));
    if (!w.thread.joinable())
        w.thread = std::thread([&w] { w.Loop(); });
    w.wake.notify_one();
}

void Worker::JoinAll() {
    W().Join();
}

int Worker::ThreadCount() {
    Workers& w = W();
    std::lock_guard lock(w.mutex);
    return w.thread.joinable() ? 1 : 0;
}

}  // namespace bb
