// Timed routines: coroutines of a behaviour that wait on time, frames, conditions or each other.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartRoutine(Blink());
//
// A routine runs at once until its first wait; the runtime resumes it after the frame's Update
// once its wait is over. It ends with its behaviour's object (destroyed or deactivated).
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/routines/coro.h"

namespace bb {

class Behaviour;

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Condition, Routine };

struct RoutineState;

// What a suspended routine is waiting for.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;                 // seconds waits
    std::int64_t frame = 0;             // frame the wait was set (next-frame waits)
    std::function<bool()> ready;        // condition waits
    std::weak_ptr<RoutineState> other;  // routine waits
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// A running routine, shared by the scheduler and every handle to it.
struct RoutineState {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    bool running = false;    // inside resume right now
    bool cancelled = false;  // stop requested; frame freed once it is not running
    bool done = false;
};

// Refers to a started routine; it can be awaited by another routine or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->done && !s->cancelled;
    }
    explicit operator bool() const { return !state_.expired(); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    // co_await handle: waits until that routine ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::Routine, 0.0, 0, {}, state_};
    }
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

// ---- Waits ------------------------------------------------------------------------------------

// Waits `seconds` of scaled game time: resumes on the first frame at or past start + seconds.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the end of the current frame (after LateUpdate and rendering).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds (checked once per frame; goes on at once if it already holds).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitState{WaitKind::Condition, 0.0, 0, condition, {}};
    }
    void await_resume() const noexcept {}
};

// Waits while the condition holds.
inline WaitUntil WaitWhile(std::function<bool()> condition) {
    return WaitUntil{[c = std::move(condition)] { return !c(); }};
}

}  // namespace bb
