/*
 * Keeps one process-wide queue of delayed work and a list of tickers behind a single mutex.
 * Posting stamps an item with a due time on a clock that moves only when Drain adds its seconds,
 * so delays do not elapse between drains. Drain advances the clock, calls the tickers, then runs
 * due items in rounds; it releases the mutex before calling out, so callbacks may post or change
 * tickers without deadlock.
 */
#include "platform/services/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace bb {
namespace {

struct Item {
    double due;
    std::function<void()> fn;
};

struct Queue {
    std::mutex mutex;
    double clock = 0.0;
    std::vector<Item> items;  // in the order posted
    std::vector<std::pair<int, MainThread::Ticker>> tickers;
    int nextTicker = 1;
};

// Never destroyed: backends held in other statics unregister their tickers at exit.
Queue& Q() {
    static Queue* q = new Queue;
    return *q;
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
    PostAfter(0.f, std::move(fn));
}

void MainThread::PostAfter(float seconds, std::function<void()> fn) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    // With the clock at 10, a delay of 2.5 is due at 12.5; a negative or NaN delay counts as zero.
    q.items.push_back({q.clock + (seconds > 0.f ? seconds : 0.f), std::move(fn)});
}

int MainThread::Drain(float realSeconds) {
    Queue& q = Q();
    std::vector<std::pair<int, Ticker>> tickers;
    {
        std::lock_guard lock(q.mutex);
        q.clock += realSeconds > 0.f ? realSeconds : 0.f;
        // Iterating a copy means a ticker added or removed during this pass takes effect from the
        // next drain.
        tickers = q.tickers;
    }
    for (auto& [id, tick] : tickers) tick(realSeconds);
    int ran = 0;
    // Bounded, so work that keeps posting more for "now" cannot hold the frame forever.
    for (int round = 0; round < 64; ++round) {
        std::vector<Item> due;
        {
            std::lock_guard lock(q.mutex);
            // The split keeps posting order within both lists, so an item due at 5 posted before
            // one due at 3 still runs first when both are due.
            std::vector<Item> later;
            for (Item& item : q.items)
                (item.due <= q.clock ? due : later).push_back(std::move(item));
            q.items.swap(later);
        }
        if (due.empty())
            break;
        for (Item& item : due) {
            item.fn();
            ++ran;
        }
    }
    return ran;
}

void MainThread::Clear() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

int MainThread::pendingCount() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.items.size());
}

int MainThread::AddTicker(Ticker ticker) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    const int id = q.nextTicker++;
    q.tickers.emplace_back(id, std::move(ticker));
    return id;
}

void MainThread::RemoveTicker(int id) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.tickers, [id](const auto& t) { return t.first == id; });
}

}  // namespace bb
