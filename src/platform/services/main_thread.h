// MainThread: work that service backends and continuations hand back to the game's main thread,
// run between frames (by the services system, or by a test calling Drain).
#pragma once

#include <functional>

namespace bb {

class MainThread {
public:
    // Queues fn to run on the main thread at the next drain (safe from any thread).
    static void Post(std::function<void()> fn);
    // Queues fn to run once `seconds` of real time have passed in drains.
    static void PostAfter(float seconds, std::function<void()> fn);
    // Advances the delay clock by `realSeconds` and runs everything due, in the order posted;
    // work posted while draining runs in the same drain when it is due. Returns how many ran.
    static int Drain(float realSeconds = 0.f);
    // Drops everything queued (tests).
    static void Clear();
    // Queued items not yet run.
    static int pendingCount();

    // Called with the real seconds of each drain (local backends with countdowns and schedules).
    using Ticker = std::function<void(float realSeconds)>;
    static int AddTicker(Ticker ticker);
    static void RemoveTicker(int id);
};

}  // namespace bb
