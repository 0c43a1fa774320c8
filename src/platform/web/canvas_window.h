// CanvasWindow: the page's canvas as the game's screen — its drawable size kept at the laid-out
// size times the device pixel ratio, touches (one finger: the first down) and the mouse fed to
// the input module, keys, and the page being hidden as the application's pause.
#pragma once

#include <functional>
#include <string>

#include "platform/input/primary_touch.h"

namespace bb {

class InputFeed;

class CanvasWindow {
public:
    // Listens on the canvas the CSS selector names ("#canvas") and on the page.
    explicit CanvasWindow(std::string canvas);
    ~CanvasWindow();
    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;

    // Where touches, the mouse (as finger 0) and keys go (null: nowhere).
    void SetInputFeed(InputFeed* feed);
    // Called with true when the page is hidden (another tab, the phone locked) and with false
    // when it shows again; input held at that moment is let go.
    void SetPauseHandler(std::function<void(bool paused)> handler);

    // Sizes the canvas's drawable to its laid-out size × the device pixel ratio and tells the
    // screen; call before each frame (the page resizes with rotations and browser bars).
    void UpdateSize();
    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }
    double pixelRatio() const { return pixelRatio_; }
    bool hidden() const { return hidden_; }
    const std::string& canvas() const { return canvas_; }

    // Internal: the event callbacks' way in.
    struct Events;

private:
    Vector2 ToDrawable(double x, double y) const;
    void Hide(bool hidden);

    std::string canvas_;
    InputFeed* feed_ = nullptr;
    PrimaryTouch touch_;
    std::function<void(bool)> onPause_;
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0.0, cssHeight_ = 0.0;
    double pixelRatio_ = 1.0;
    bool hidden_ = false;
    bool mouseDown_ = false;
    Vector2 lastMouse_{0.f};
};

}  // namespace bb
