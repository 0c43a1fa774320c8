// Window: what the game is shown in — a graphics context, the player's input and the pause signal —
// and the loop that ticks the runtime once per shown frame. The GLFW desktop window is one
// backend (platform/window/glfw).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/graphics_context.h"

namespace bb {

class InputFeed;
class Runtime;

struct WindowOptions {
    // Size in screen coordinates; 0 × 0: a portrait size that fits the monitor's work area with
    // margins (FitPortraitWindow). A size larger than the work area is brought inside it.
    int width = 0;
    int height = 0;
    bool maximized = false;  // opens maximised (the size is then the one to restore to)
    std::string title = "Brambleby";
    bool resizable = true;
    bool vsync = true;
    // The primary button acts as finger 0 (as on a phone); off: it is mouse button 0.
    bool mouseAsTouch = true;
    bool visible = true;
};

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window size for a work area (the monitor less its panels and docks) of `area`: the
// requested size when it fits, else scaled down to fit keeping its shape; with no request a
// 9:16 portrait window as tall as the work area less a margin above and below (a twentieth of
// its height, at least 24), never wider than the work area less its margins. Never below
// 180 × 320 unless the work area is smaller.
WindowSize FitPortraitWindow(WindowSize area, WindowSize requested = {});

// A window (or a page's canvas) the game is shown in: a graphics context with the player's input
// and the signal to pause. Each windowing library's backend implements it.
class Window : public GraphicsContext {
public:
    // Where keys, the pointer and focus changes go (null: nowhere).
    virtual void SetInputFeed(InputFeed* feed) = 0;
    // Called with true when the window loses focus or is hidden, and with false when it is back
    // (the application's pause hook; empty: nothing).
    virtual void SetPauseHandler(std::function<void(bool paused)> handler) = 0;
    // Handles the window's pending events (input, resizes, close requests).
    virtual void PollEvents() = 0;
    // Sleeps until an event arrives or `seconds` pass, then handles the events.
    virtual void WaitEvents(double seconds) = 0;
    virtual bool shouldClose() const = 0;
    virtual void RequestClose() = 0;
    // Window size in screen coordinates (the drawable size may be larger on dense screens).
    virtual int windowWidth() const = 0;
    virtual int windowHeight() const = 0;
    // Whether the window fills the screen's work area by the player's choice (maximised).
    virtual bool maximized() const { return false; }
    virtual void SetTitle(const std::string& title) = 0;
    // The display's refresh rate in frames a second; 0 when it cannot be read.
    virtual double refreshRate() const { return 0.0; }
    // True while nobody can see the window (minimised or hidden): the loop stops drawing.
    virtual bool hidden() const { return false; }
};

// Keeps a loop from running faster than the display: where presenting a frame returns early (no
// vertical sync, as on a virtual X server or some drivers), the loop waits out the rest of the
// frame's time. Times are seconds on any steady clock.
class FramePacer {
public:
    // `refreshRate` in frames a second; 0 or an odd value (below 24 or above 480) means 60.
    explicit FramePacer(double refreshRate);
    double interval() const { return interval_; }
    double displayInterval() const { return display_; }
    // From the next frame on, frames at `rate` a second; 0 (or an odd value) is the display's
    // refresh again.
    void SetRate(double rate);
    // Given the time now, right after a frame was presented, how long to wait before the next
    // frame starts. A loop that fell behind by more than a frame starts again from now rather than
    // racing to catch up.
    double WaitAfterFrame(double now);

private:
    double display_;
    double interval_;
    double next_ = -1.0;  // when the next frame is due; < 0 before the first frame
};

// Opens a window; nullptr with the reason when there is no display or no context.
using WindowFactory =
    std::function<std::unique_ptr<Window>(const WindowOptions& options, std::string* error)>;

// Ticks the runtime once per shown frame with the real time that passed, polling the window
// first, and forwards focus loss and minimising to the runtime's application pause, until the
// window is closed, the game asks to quit, or `keepGoing` (when given) returns false. Rendering
// happens inside the tick (attach a RenderSystem to the window). Frames come no faster than the
// display's refresh (FramePacer); while the window is hidden the loop only waits for events.
// `frameRate` (when given) is asked after each frame for the rate the next ones should keep (0:
// the display's): a screen at rest may ask for fewer frames, and then the loop waits for them on
// the window's events, so a tap or a key starts the next frame at once.
void RunWindowLoop(Runtime& runtime, Window& window, const std::function<bool()>& keepGoing = {},
                   const std::function<double()>& frameRate = {});

}  // namespace bb
