#include "platform/window/window.h"

#include <chrono>
#include <thread>

#include "platform/core/runtime.h"

namespace bb {

FramePacer::FramePacer(double refreshRate)
    : interval_(1.0 / (refreshRate >= 24.0 && refreshRate <= 480.0 ? refreshRate : 60.0)) {}

double FramePacer::WaitAfterFrame(double now) {
    if (next_ < 0.0)
        next_ = now;
    next_ += interval_;  // when the next frame is due
    if (next_ >= now)
        return next_ - now;
    // This frame ran into the next one's slot: go on at once; more than a frame behind, start the
    // schedule again from now.
    if (now - next_ > interval_)
        next_ = now;
    return 0.0;
}

void RunWindowLoop(Runtime& runtime, Window& window, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    const auto seconds = [origin] {
        return std::chrono::duration<double>(Clock::now() - origin).count();
    };
    FramePacer pacer(window.refreshRate());
    double last = seconds();
    float delta = static_cast<float>(pacer.interval());
    window.SetPauseHandler([&runtime](bool paused) { runtime.ApplicationPause(paused); });
    while (!window.shouldClose() && !runtime.quitRequested() && (!keepGoing || keepGoing())) {
        // A minimised or hidden window draws nothing: it sleeps until something happens, and
        // the time it slept is not handed to the game as one long frame.
        if (window.hidden() || window.width() <= 0 || window.height() <= 0) {
            window.WaitEvents(0.1);
            last = seconds();
            continue;
        }
        window.PollEvents();
        runtime.Tick(delta);
        const double wait = pacer.WaitAfterFrame(seconds());
        if (wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        const double now = seconds();
        delta = static_cast<float>(now - last);
        last = now;
    }
    window.SetPauseHandler({});
}

}  // namespace bb
