// WallClock: the date and time of day that services schedule by (tests set it by hand), and the
// workers their asynchronous checks run on.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace bb {

using WallTime = std::chrono::system_clock::time_point;

class WallClock {
public:
    // The system clock, or the time set by Set.
    static WallTime Now();
    // Stops the clock at `time` (nothing: back to the system clock).
    static void Set(std::optional<WallTime> time);
    static void Advance(std::chrono::seconds by);
};

class Worker {
public:
    // Runs fn apart from the caller: on the worker thread, one for the whole game, in the order
    // given (native/worker.cpp), or in a build without threads from the main thread's queue at
    // its next drain (web/worker.cpp).
    static void Run(std::function<void()> fn);
    // Runs every job given so far and ends the worker thread (tests; the process does this at
    // exit). Without threads there is nothing to wait for.
    static void JoinAll();
    // The threads the workers hold (0 or 1).
    static int ThreadCount();
};

}  // namespace bb
