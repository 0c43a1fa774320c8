// GlFramebuffer: an OpenGL framebuffer with a colour and a depth-stencil renderbuffer, optionally
// multisampled; shared by the backend's own targets and the offscreen context. Needs a current
// context for every call.
#pragma once

namespace bb {

struct GlFramebuffer {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    // Deletes the buffers (nothing when there are none).
    void Release();
    // (Re)creates the buffers when the size or sampling differ from what they are; false (and
    // nothing held) when the driver cannot complete them.
    bool Ensure(int width, int height, int samples = 1);
};

}  // namespace bb
