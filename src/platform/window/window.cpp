/*
 * Handles window events, then ticks the runtime with the time the previous pass took, until one of
 * the stop conditions holds.
 */
#include "platform/window/window.h"

#include <chrono>

#include "platform/core/runtime.h"

namespace bb {

void RunWindowLoop(Runtime& runtime, Window& window, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    // No pass has been measured yet.
    float delta = 1.f / 60.f;
    window.SetPauseHandler([&runtime](bool paused) { runtime.ApplicationPause(paused); });
    while (!window.shouldClose() && !runtime.quitRequested() && (!keepGoing || keepGoing())) {
        // A minimised window shows nothing and does not wait for the display: sleep instead.
        if (window.width() <= 0 || window.height() <= 0)
            window.WaitEvents(0.05);
        else
            window.PollEvents();
        runtime.Tick(delta);
        Clock::time_point now = Clock::now();
        delta = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    // Drop the handler: it captures the runtime by reference, and the window may outlive it.
    window.SetPauseHandler({});
}

}  // namespace bb
