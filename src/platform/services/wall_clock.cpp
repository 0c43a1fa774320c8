/*
 * Supplies the current time from the system clock unless a fixed time is set, with one mutex
 * guarding that override.
 */
#include "platform/services/wall_clock.h"

#include <mutex>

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

}  // namespace

WallTime WallClock::Now() {
    std::lock_guard lock(Clock().mutex);
    return Clock().fixed ? *Clock().fixed : std::chrono::system_clock::now();
}

void WallClock::Set(std::optional<WallTime> time) {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed = time;
}

// Leaves the clock fixed even if it was running: advancing 60 seconds at 12:00:00 makes Now return
// 12:01:00 until the next Set or Advance.
void WallClock::Advance(std::chrono::seconds by) {
    std::lock_guard lock(Clock().mutex);
    Clock().fixed = (Clock().fixed ? *Clock().fixed : std::chrono::system_clock::now()) + by;
}

}  // namespace bb
