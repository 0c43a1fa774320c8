// Window: the desktop window the game is shown in (GLFW), its OpenGL context, and its input fed
// to the input module (keys, the mouse as a touch, focus loss).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/graphics_context.h"

namespace bb {

class InputFeed;
class Runtime;

struct WindowOptions {
    int width = 540;  // portrait, half a 1080 × 1920 phone
    int height = 960;
    std::string title = "Brambleby";
    bool resizable = true;
    bool vsync = true;
    // The primary button acts as finger 0 (as on a phone); off: it is mouse button 0.
    bool mouseAsTouch = true;
    bool visible = true;
};

class Window final : public GraphicsContext {
public:
    // Whether a window can be opened here (an X or Wayland display answers); false with the
    // reason otherwise, so the app can run headless instead.
    static bool DisplayAvailable(std::string* why = nullptr);
    // Opens a window with an OpenGL 3.3 core context (OpenGL ES 3.0 as a fallback). nullptr
    // with the reason when there is no display or no context.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Where keys, the pointer and focus changes go (null: nowhere).
    void SetInputFeed(InputFeed* feed);
    // Called with true when the window loses focus or is minimised, and with false when it is
    // back (the application's pause hook; empty: nothing).
    void SetPauseHandler(std::function<void(bool paused)> handler);
    // Handles the window's pending events (input, resizes, close requests).
    void PollEvents();
    // Sleeps until an event arrives or `seconds` pass, then handles the events.
    void WaitEvents(double seconds);
    bool shouldClose() const;
    void RequestClose();
    // Window size in screen coordinates (the drawable size may be larger on dense screens).
    int windowWidth() const;
    int windowHeight() const;
    void SetTitle(const std::string& title);

    // GraphicsContext.
    bool MakeCurrent() override;
    int width() const override;  // drawable pixels
    int height() const override;
    unsigned framebuffer() const override { return 0; }
    bool isGles() const override;
    void Present() override;  // swaps buffers (waits for the display's refresh with vsync)

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Ticks the runtime once per shown frame with the real time that passed, polling the window
// first, and forwards focus loss and minimising to the runtime's application pause, until the
// window is closed, the game asks to quit, or `keepGoing` (when given) returns false. Rendering
// happens inside the tick (attach a RenderSystem to the window).
void RunWindowLoop(Runtime& runtime, Window& window, const std::function<bool()>& keepGoing = {});

}  // namespace bb
