// GraphicsContext: a place the renderer can draw to (a window, or an offscreen buffer).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bb {

class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;
    // Makes this context current on the calling thread; false when it cannot be.
    virtual bool MakeCurrent() = 0;
    // The drawable size in pixels (0 × 0 while a window is minimised).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The framebuffer to draw into (0: the window's own).
    virtual unsigned framebuffer() const = 0;
    // OpenGL ES 3.0 rather than desktop OpenGL 3.3 core.
    virtual bool isGles() const = 0;
    // Shows what was drawn (a window swaps its buffers; an offscreen buffer keeps it).
    virtual void Present() {}
};

// Makes a context that draws into a buffer of width × height with no window (captures, tests,
// benchmarks); nullptr with the reason when none can be made here.
using OffscreenContextFactory =
    std::function<std::unique_ptr<GraphicsContext>(int width, int height, std::string* error)>;

}  // namespace bb
