// GlfwWindow: the desktop window the game is shown in (GLFW), its OpenGL context, and its input
// fed to the input module (keys, the mouse as a touch, focus loss).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/window/window.h"

namespace bb {

class GlfwWindow final : public Window {
public:
    // Whether a window can be opened here (an X or Wayland display answers); false with the
    // reason otherwise, so the app can run headless instead.
    static bool DisplayAvailable(std::string* why = nullptr);
    // Opens a window with an OpenGL 3.3 core context (OpenGL ES 3.0 as a fallback). nullptr
    // with the reason when there is no display or no context.
    static std::unique_ptr<GlfwWindow> Create(const WindowOptions& options, std::string* error);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // Where keys, the pointer and focus changes go (null: nowhere).
    void SetInputFeed(InputFeed* feed) override;
    // Called with true when the window loses focus or is minimised, and with false when it is
    // back (the application's pause hook; empty: nothing).
    void SetPauseHandler(std::function<void(bool paused)> handler) override;
    // Handles the window's pending events (input, resizes, close requests).
    void PollEvents() override;
    // Sleeps until an event arrives or `seconds` pass, then handles the events.
    void WaitEvents(double seconds) override;
    bool shouldClose() const override;
    void RequestClose() override;
    // Window size in screen coordinates (the drawable size may be larger on dense screens).
    int windowWidth() const override;
    int windowHeight() const override;
    bool maximized() const override;
    void SetTitle(const std::string& title) override;
    // The refresh rate of the monitor the window is on (the primary one when it cannot tell).
    double refreshRate() const override;
    bool hidden() const override;  // minimised, or not shown

    // GraphicsContext.
    bool MakeCurrent() override;
    int width() const override;  // drawable pixels
    int height() const override;
    unsigned framebuffer() const override { return 0; }
    bool isGles() const override;
    void Present() override;  // swaps buffers (waits for the display's refresh with vsync)

    struct Impl;

private:
    explicit GlfwWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// GlfwWindow::Create, as a factory.
WindowFactory GlfwWindows();

}  // namespace bb
