// Worker without threads (the browser): each job waits in the main thread's queue and runs at the
// next drain, after the caller has returned, as a job on a thread of its own would.
#include "platform/services/main_thread.h"
#include "platform/services/wall_clock.h"

namespace bb {

void Worker::Run(std::function<void()> fn) {
    MainThread::Post(std::move(fn));
}

void Worker::JoinAll() {
    // Nothing runs elsewhere: the queued jobs run at the next drain.
}

int Worker::ThreadCount() {
    return 0;
}

}  // namespace bb
