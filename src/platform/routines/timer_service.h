// TimerService: one-shot callbacks after N seconds of scaled or real time, dropped on scene change.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace bb {

enum class TimeKind { Scaled, Real };

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class TimerService {
public:
    TimerHandle After(float seconds, std::function<void()> callback,
                      TimeKind kind = TimeKind::Scaled);
    // Returns whether a pending timer was cancelled.
    bool Cancel(TimerHandle handle);
    bool IsPending(TimerHandle handle) const;
    // Drops every pending timer (the runtime calls this when the active scene changes).
    void DropAll();
    // Runs the timers that are due, earliest first (ties in order of registration).
    void RunDue();
    int pendingCount() const { return static_cast<int>(timers_.size()); }

private:
    struct Timer {
        std::uint64_t id;
        double due;
        TimeKind kind;
        std::function<void()> callback;
    };
    std::vector<Timer> timers_;
    std::vector<Timer> firing_;  // due timers being run; a cancel here still stops them
    std::uint64_t nextId_ = 1;
};

// Shorthands on the current runtime's timer service.
namespace Timers {
TimerHandle After(float seconds, std::function<void()> callback, TimeKind kind = TimeKind::Scaled);
bool Cancel(TimerHandle handle);
}  // namespace Timers

}  // namespace bb
