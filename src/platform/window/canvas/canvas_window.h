// CanvasWindow: a page's canvas as the game's window (the browser backend) — a WebGL2 context
// (OpenGL ES 3.0 for the renderer), the drawable kept at the laid-out size times the device pixel
// ratio, touches (one finger: the first down) and the mouse as finger 0, keys, and the page being
// hidden as the application's pause.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/input/primary_touch.h"
#include "platform/window/window.h"

namespace bb {

class CanvasWindow final : public Window {
public:
    // On the canvas the CSS selector names ("#canvas"); nullptr with the reason when the browser
    // gives no WebGL2 context. The canvas multisamples itself: draw to it with the renderer's
    // frame samples at 1 (its resolve blit needs an RGBA target; an opaque canvas is RGB).
    static std::unique_ptr<CanvasWindow> Create(const std::string& canvas, std::string* error);
    ~CanvasWindow() override;
    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;

    // Window.
    void SetInputFeed(InputFeed* feed) override;
    // Called with true when the page is hidden (another tab, another app, the phone locked) and
    // with false when it shows again; input held at that moment is let go.
    void SetPauseHandler(std::function<void(bool paused)> handler) override;
    // Sizes the drawable to the canvas's laid-out size × the device pixel ratio (rotations and
    // browser bars resize the page) and tells the screen. The page's events come by themselves.
    void PollEvents() override;
    void WaitEvents(double seconds) override;
    bool shouldClose() const override { return false; }  // a page closes without asking the game
    void RequestClose() override {}
    int windowWidth() const override;  // CSS pixels
    int windowHeight() const override;
    void SetTitle(const std::string& title) override;  // the page's title

    // GraphicsContext.
    bool MakeCurrent() override;
    int width() const override { return width_; }  // drawable pixels
    int height() const override { return height_; }
    unsigned framebuffer() const override { return 0; }
    bool isGles() const override { return true; }

    double pixelRatio() const { return pixelRatio_; }
    bool hidden() const override { return hidden_; }

    // The event callbacks' way in.
    struct Events;

private:
    CanvasWindow(std::string canvas, int context);
    Vector2 ToDrawable(double x, double y) const;
    void Hide(bool hidden);

    std::string canvas_;
    int context_ = 0;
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

// Opens the canvas "#canvas" of the page, whatever the options ask (the page sets its size).
WindowFactory CanvasWindows();

}  // namespace bb
