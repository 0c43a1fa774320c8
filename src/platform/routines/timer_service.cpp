/*
 * Holds one-shot callbacks in an unsorted list, each with an absolute due time on its own clock,
 * and fires those whose time has come when RunDue is called. RunDue first moves them into firing_,
 * so a callback may add or cancel timers without disturbing the loop over the batch.
 */
#include "platform/routines/timer_service.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace bb {

namespace {
double Now(TimeKind kind) {
    return kind == TimeKind::Scaled ? Time::timeAsDouble() : Time::realtimeAsDouble();
}
}  // namespace

TimerHandle TimerService::After(float seconds, std::function<void()> callback, TimeKind kind) {
    Timer t{nextId_++, Now(kind) + static_cast<double>(seconds), kind, std::move(callback)};
    timers_.push_back(std::move(t));
    return TimerHandle{timers_.back().id};
}

bool TimerService::Cancel(TimerHandle handle) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.id == handle.id; });
    if (it != timers_.end()) {
        timers_.erase(it);
        return true;
    }
    // A timer in the running batch has left timers_, so it is cancelled by emptying its callback,
    // which RunDue skips. One that has already started gives false.
    for (Timer& t : firing_) {
        if (t.id == handle.id && t.callback) {
            t.callback = nullptr;
            return true;
        }
    }
    return false;
}

bool TimerService::IsPending(TimerHandle handle) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.id == handle.id; });
}

void TimerService::DropAll() {
    timers_.clear();
}

void TimerService::RunDue() {
    if (timers_.empty())
        return;
    std::vector<Timer>& due = firing_;
    due.clear();
    // At scaled time 2.5, scaled timers due at 1, 3 and 2 split into 3 (kept) and 1, 2 (run). A
    // timer added by a callback lands in timers_ and waits for the next RunDue.
    auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                       [](const Timer& t) { return t.due > Now(t.kind); });
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.id < b.id;
    });
    for (size_t i = 0; i < due.size(); ++i) {
        if (!due[i].callback)
            continue;
        // Emptied before the call, so a callback that cancels its own handle gets false.
        std::function<void()> cb = std::move(due[i].callback);
        due[i].callback = nullptr;
        cb();
    }
    due.clear();
}

namespace Timers {
TimerHandle After(float seconds, std::function<void()> callback, TimeKind kind) {
    return Runtime::Current().timers().After(seconds, std::move(callback), kind);
}
bool Cancel(TimerHandle handle) {
    return Runtime::Current().timers().Cancel(handle);
}
}  // namespace Timers

}  // namespace bb
