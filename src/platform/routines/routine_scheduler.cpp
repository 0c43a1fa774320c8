/*
 * Keeps the list of started coroutine frames and resumes each one when the wait stored in its
 * promise is over. An awaiter's await_suspend writes that wait, IsOver tests it, and Step clears
 * it and runs the coroutine to its next suspension or its end. ResumeWaiting serves all waits
 * except end-of-frame ones, which ResumeEndOfFrame picks out. Entries leave the list only while
 * depth_ is zero, that is, with no Step on the stack.
 */
#include "platform/routines/routine_scheduler.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bb {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    // The deadline is absolute: a 0.5 second wait set at time 10.0 stores 10.5, and IsOver
    // compares the clock with that.
    h.promise().wait =
        WaitState{WaitKind::ScaledSeconds, Time::timeAsDouble() + seconds, 0, {}, {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait =
        WaitState{WaitKind::RealSeconds, Time::realtimeAsDouble() + seconds, 0, {}, {}};
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    // IsOver needs a strictly greater frame count, so a wait set in frame 7 is over in frame 8 at
    // the earliest.
    h.promise().wait = WaitState{WaitKind::NextFrame, 0.0, Time::frameCount(), {}, {}};
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitState{WaitKind::EndOfFrame, 0.0, Time::frameCount(), {}, {}};
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine)
        return {};
    GameObject* go = owner.gameObject();
    if (!owner.IsAlive() || owner.isDestroyed() || !go || !go->activeInHierarchy()) {
        Log::Warning("A routine cannot start on '" + (go ? go->name() : std::string("?")) +
                     "' because the object is inactive or destroyed");
        // The routine parameter still owns its frame here, so its destructor frees it without the
        // body having run.
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    // Frame ownership moves to the state; from now on Step or Cancel must destroy it.
    s->handle = routine.Release();
    s->owner = &owner;
    // Listed before the first Step, so that a StopAll called from the routine's own body finds it.
    routines_.push_back(s);
    RoutineHandle handle{s};
    Step(s);
    return handle;
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->cancelled || s->done)
        return;
    ++depth_;
    // A suspension that sets no wait leaves WaitKind::None, which the next ResumeWaiting pass
    // treats as over.
    s->handle.promise().wait = WaitState{};
    // While this is set, Cancel only marks the state, because destroying a frame that is executing
    // is undefined behaviour.
    s->running = true;
    s->handle.resume();
    s->running = false;
    --depth_;
    if (s->handle.done()) {
        // The final suspend keeps the finished frame alive, so it is destroyed here; done is set
        // first so that a Cancel made by the frame's destructors returns early.
        s->done = true;
        s->handle.destroy();
        s->handle = nullptr;
    } else if (s->cancelled) {
        s->handle.destroy();
        s->handle = nullptr;
    }
}

void RoutineScheduler::Cancel(RoutineState& s) {
    if (s.done)
        return;
    s.cancelled = true;
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = nullptr;
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.state().lock())
        Cancel(*s);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    // Indexing, not iterators: destroying a frame may stop further routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (!s.done && !s.cancelled && s.owner.get() == &owner)
            Cancel(s);
    }
    Compact();
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < routines_.size(); ++i) Cancel(*routines_[i]);
    if (depth_ == 0)
        routines_.clear();
}

bool RoutineScheduler::IsOver(const RoutineState& s) const {
    // Reads the promise, so the caller must have checked that the handle is not null.
    const WaitState& w = s.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return Time::frameCount() > w.frame;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::ScaledSeconds:
            return Time::timeAsDouble() >= w.until;
        case WaitKind::RealSeconds:
            return Time::realtimeAsDouble() >= w.until;
        case WaitKind::Condition:
            return !w.ready || w.ready();
        case WaitKind::Routine: {
            auto other = w.other.lock();
            // A stopped or vanished routine counts as ended, otherwise its waiter would never
            // resume.
            return !other || other->done || other->cancelled;
        }
    }
    return true;
}

void RoutineScheduler::ResumeWaiting() {
    // Routines started during this pass wait at least until the next one.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // The copied pointer keeps the state valid if a routine started during Step makes the
        // vector reallocate.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (!s->handle || s->cancelled || s->done || s->running)
            continue;
        Behaviour* owner = s->owner.get();
        if (!owner || owner->isDestroyed() || !owner->gameObject()->activeInHierarchy()) {
            Cancel(*s);
            continue;
        }
        if (IsOver(*s))
            Step(s);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> s = routines_[i];
        if (!s->handle || s->cancelled || s->done || s->running)
            continue;
        if (s->handle.promise().wait.kind != WaitKind::EndOfFrame)
            continue;
        Behaviour* owner = s->owner.get();
        if (!owner || owner->isDestroyed() || !owner->gameObject()->activeInHierarchy()) {
            Cancel(*s);
            continue;
        }
        Step(s);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ != 0)
        return;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return !s->handle && !s->running; }),
                    routines_.end());
}

int RoutineScheduler::activeCount() const {
    int n = 0;
    for (const auto& s : routines_)
        if (s->handle && !s->cancelled && !s->done)
            ++n;
    return n;
}

}  // namespace bb
