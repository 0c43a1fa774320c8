#include "platform/window/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/runtime.h"

namespace bb {

WindowSize FitPortraitWindow(WindowSize area, WindowSize requested) {
    if (area.width <= 0 || area.height <= 0)
        return requested.width > 0 && requested.height > 0 ? requested : WindowSize{540, 960};
    const int marginY = std::max(24, area.height / 20);
    const int marginX = std::max(24, area.width / 20);
    const double roomW = std::max(1, area.width - 2 * marginX);
    const double roomH = std::max(1, area.height - 2 * marginY);
    double w = requested.width, h = requested.height;
    if (w <= 0 || h <= 0) {
        h = roomH;
        w = h * 9.0 / 16.0;
    }
    // Bring it inside the room the work area leaves, keeping its shape.
    const double fit = std::min({1.0, roomW / w, roomH / h});
    w *= fit;
    h *= fit;
    // Not smaller than a small phone unless the screen itself is.
    const double grow =
        std::min({std::max({1.0, 180.0 / w, 320.0 / h}), area.width / w, area.height / h});
    if (grow > 1.0) {
        w *= grow;
        h *= grow;
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

namespace {

double IntervalOf(double rate) {
    return 1.0 / (rate >= 24.0 && rate <= 480.0 ? rate : 60.0);
}

}  // namespace

FramePacer::FramePacer(double refreshRate)
    : display_(IntervalOf(refreshRate)), interval_(display_) {}

void FramePacer::SetRate(double rate) {
    // Never faster than the display shows frames.
    const double interval =
        rate > 0.0 ? std::max(display_, 1.0 / std::clamp(rate, 1.0, 480.0)) : display_;
    // Faster again (a tap after a rest): the next frame is due at once, not at the end of the
    // slow slot the schedule was in.
    if (interval < interval_)
        next_ = -1.0;
    interval_ = interval;
}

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

void RunWindowLoop(Runtime& runtime, Window& window, const std::function<bool()>& keepGoing,
                   const std::function<double()>& frameRate) {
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
        if (frameRate)
            pacer.SetRate(frameRate());
        const bool resting = pacer.interval() > pacer.displayInterval() * 1.01;
        const double wait = pacer.WaitAfterFrame(seconds());
        if (wait > 0.0 && resting)
            window.WaitEvents(wait);  // input ends the rest at once
        else if (wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        const double now = seconds();
        delta = static_cast<float>(now - last);
        last = now;
    }
    window.SetPauseHandler({});
}

}  // namespace bb
