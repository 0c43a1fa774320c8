// Task<T>: the outcome of an asynchronous service call (completed, cancelled or faulted) and the
// continuations that run once it is known, on the completing thread or on the main thread.
//
//   service.FetchAsync(expiry).ContinueWithOnMainThread([](Task<> t) { if (t.IsCanceled()) ... });
//
// A task is a shared handle: copies see the same outcome. It is set once by its TaskSource.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/main_thread.h"

namespace bb {

enum class TaskStatus { Running, Completed, Canceled, Faulted };

// The result of a task that produces nothing.
struct Unit {};

template <typename T = Unit>
class TaskSource;

template <typename T = Unit>
class Task {
public:
    Task() : state_(std::make_shared<State>()) {}

    TaskStatus status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    // Finished in any way (completed, cancelled or faulted).
    bool IsCompleted() const { return status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return status() == TaskStatus::Completed; }
    bool IsCanceled() const { return status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return status() == TaskStatus::Faulted; }
    // The result of a completed task (a default T otherwise).
    T Result() const {
        std::lock_guard lock(state_->mutex);
        return state_->value ? *state_->value : T{};
    }
    // Why a faulted task failed.
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs fn(task) once the task has finished: at once on this thread when it already has,
    // otherwise on the thread that finishes it. The returned task completes after fn ran.
    Task<Unit> ContinueWith(std::function<void(Task)> fn) const;
    // The same, with fn posted to the main thread (run by MainThread::Drain in the frame loop).
    Task<Unit> ContinueWithOnMainThread(std::function<void(Task)> fn) const;

private:
    friend class TaskSource<T>;
    struct State {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        std::optional<T> value;
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    // Continuations get the task when it finishes, so they hold no reference to it while
    // waiting (a task that never finishes frees them with it).
    void Then(std::function<void(const Task&)> fn) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status == TaskStatus::Running) {
                state_->continuations.push_back(std::move(fn));
                return;
            }
        }
        fn(*this);
    }

    std::shared_ptr<State> state_;
};

// The producing side of a task: finishes it once; later calls are ignored.
template <typename T>
class TaskSource {
public:
    Task<T> task() const { return task_; }
    void SetResult(T value) { Finish(TaskStatus::Completed, std::move(value), {}); }
    void SetCanceled() { Finish(TaskStatus::Canceled, std::nullopt, {}); }
    void SetFaulted(std::string error) {
        Finish(TaskStatus::Faulted, std::nullopt, std::move(error));
    }

private:
    void Finish(TaskStatus status, std::optional<T> value, std::string error) {
        std::vector<std::function<void(const Task<T>&)>> run;
        {
            auto& s = *task_.state_;
            std::lock_guard lock(s.mutex);
            if (s.status != TaskStatus::Running)
                return;
            s.status = status;
            s.value = std::move(value);
            s.error = std::move(error);
            run.swap(s.continuations);
        }
        for (auto& fn : run) fn(task_);
    }

    Task<T> task_;
};

template <typename T>
Task<Unit> Task<T>::ContinueWith(std::function<void(Task)> fn) const {
    TaskSource<Unit> next;
    Then([fn = std::move(fn), next](const Task& self) mutable {
        fn(self);
        next.SetResult(Unit{});
    });
    return next.task();
}

template <typename T>
Task<Unit> Task<T>::ContinueWithOnMainThread(std::function<void(Task)> fn) const {
    TaskSource<Unit> next;
    Then([fn = std::move(fn), next](const Task& self) mutable {
        MainThread::Post([self, fn, next]() mutable {
            fn(self);
            next.SetResult(Unit{});
        });
    });
    return next.task();
}

// A task that has already finished.
template <typename T>
Task<T> CompletedTask(T value) {
    TaskSource<T> source;
    source.SetResult(std::move(value));
    return source.task();
}

}  // namespace bb
