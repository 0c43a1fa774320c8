/*
 * Builds and frees a colour plus depth-stencil render target on demand. Ensure keeps the current
 * objects while size and sample count match; any other request goes through Release first, so the
 * GL names and the recorded size change together.
 */
#include "platform/render/gl_framebuffer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace bb {

void GlFramebuffer::Release() {
    if (fbo)
        glDeleteFramebuffers(1, &fbo);
    if (color)
        glDeleteRenderbuffers(1, &color);
    if (depth)
        glDeleteRenderbuffers(1, &depth);
    *this = GlFramebuffer{};
}

bool GlFramebuffer::Ensure(int w, int h, int s) {
    if (fbo && width == w && height == h && samples == s)
        return true;
    Release();
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Both attachments share this choice because a framebuffer whose attachments differ in sample
    // count is incomplete; s of 0 or 1 gives plain storage.
    auto storage = [&](GLenum format) {
        if (s > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    };
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    storage(GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    storage(GL_DEPTH24_STENCIL8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    width = w;
    height = h;
    samples = s;
    // Release also zeroes the recorded size, so a later Ensure with the same arguments tries again
    // instead of returning early.
    if (!ok)
        Release();
    return ok;
}

}  // namespace bb
