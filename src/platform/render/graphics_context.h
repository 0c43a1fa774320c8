// GraphicsContext: a place the renderer can draw to (a window, or an offscreen buffer).
#pragma once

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

}  // namespace bb
