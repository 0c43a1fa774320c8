/*
 * Makes an OpenGL or OpenGL ES context with no window or surface, using EGL's Mesa surfaceless
 * platform, and gives it a framebuffer to draw into. Creation runs in a fixed order: check the
 * extension, open the display, create a context, make it current, then build the framebuffer. The
 * state lives in one implementation object whose destructor also cleans up when creation stops
 * halfway. Resizing and describing make the context current first, because their GL calls act on
 * the calling thread's current context.
 */
#include "platform/render/egl/offscreen_context.h"

#include "platform/render/gl_framebuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
// Must be defined before the include, or the header declares no function prototypes and direct
// calls such as glGetString don't compile.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace bb {
namespace {

// eglGetError reports the thread's latest EGL call and resets the code, so callers read it right
// after the failing call.
std::string EglErrorText(EGLint code) {
    switch (code) {
        case EGL_NOT_INITIALIZED:
            return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS:
            return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC:
            return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE:
            return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG:
            return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT:
            return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY:
            return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH:
            return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER:
            return "EGL_BAD_PARAMETER";
        default:
            return "EGL error " + std::to_string(code);
    }
}

}  // namespace

// Owns the context and its framebuffer. The null defaults tell the destructor how far creation
// got.
struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool gles = false;
    GlFramebuffer buffer;

    ~Impl() {
        if (context != EGL_NO_CONTEXT) {
            // GL objects can be deleted only while their context is current, so the buffer is
            // released before the context goes.
            if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
                ReleaseBuffer();
            // Unbound first, because EGL puts off destroying a context for as long as it is
            // current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        // The display stays initialised: EGL shares it within the process, and terminating it
        // would pull it from under any other context made on it.
    }

    void ReleaseBuffer() { buffer.Release(); }
    bool MakeBuffer(int w, int h) { return buffer.Ensure(w, h, 1); }
};

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs to delete it.
OffscreenContext::~OffscreenContext() = default;

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height,
                                                           std::string* error, Api api) {
    // Sets the message if the caller wants one and returns null, so a failing step can report and
    // leave in one statement.
    auto fail = [&](std::string why) -> std::unique_ptr<OffscreenContext> {
        if (error)
            *error = "offscreen rendering unavailable: " + why;
        return nullptr;
    };
    if (width <= 0 || height <= 0)
        return fail("size must be positive");
    // Asked without a display, this returns EGL's client extensions. It may be null where EGL
    // doesn't support such a query, so null is tested before the search.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions ||
        std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos)
        return fail(
            "no EGL device with surfaceless rendering (EGL_MESA_platform_surfaceless); "
            "install libegl-mesa0 and libgl1-mesa-dri");
    // From here on, an early return destroys impl and with it any context already made.
    auto impl = std::make_unique<Impl>();
    impl->display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (impl->display == EGL_NO_DISPLAY)
        return fail("eglGetPlatformDisplay: " + EglErrorText(eglGetError()));
    EGLint major = 0, minor = 0;
    // Initialising a display that is already initialised is allowed, so further contexts can be
    // created in the same process.
    if (!eglInitialize(impl->display, &major, &minor))
        return fail("eglInitialize: " + EglErrorText(eglGetError()));

    std::string tried;
    auto attempt = [&](bool gles) {
        // eglCreateContext makes a context for the API bound last, so binding has to come first.
        if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
            return false;
        const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    3,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
        const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                    EGL_NONE};
        // No config is given, since the context will have no EGL surface whose format it would
        // need to match.
        impl->context = eglCreateContext(impl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                         gles ? esAttribs : glAttribs);
        if (impl->context == EGL_NO_CONTEXT) {
            // Collects the reason for each failed creation, such as "OpenGL 3.3 core:
            // EGL_BAD_MATCH; OpenGL ES 3.0: EGL_BAD_ALLOC", for the final message.
            tried += std::string(tried.empty() ? "" : "; ") +
                     (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + ": " +
                     EglErrorText(eglGetError());
            return false;
        }
        impl->gles = gles;
        return true;
    };
    bool made = false;
    // Desktop GL is tried first unless ES was asked for; ES follows if nothing was made and
    // desktop GL wasn't demanded.
    if (api != Api::Gles)
        made = attempt(false);
    if (!made && api != Api::DesktopGl)
        made = attempt(true);
    if (!made)
        return fail("no context could be made (" + tried + ")");
    // With no surface there is no default framebuffer to draw to, so a framebuffer object is made
    // next, which needs the context current.
    if (!eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context))
        return fail("eglMakeCurrent: " + EglErrorText(eglGetError()));
    if (!impl->MakeBuffer(width, height))
        return fail("the framebuffer is incomplete");
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(impl)));
}

// The binding is per thread and replaces the context that was current on it for the same API.
bool OffscreenContext::MakeCurrent() {
    return eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context) ==
           EGL_TRUE;
}

int OffscreenContext::width() const {
    return impl_->buffer.width;
}
int OffscreenContext::height() const {
    return impl_->buffer.height;
}
unsigned OffscreenContext::framebuffer() const {
    return impl_->buffer.fbo;
}
bool OffscreenContext::isGles() const {
    return impl_->gles;
}

bool OffscreenContext::Resize(int width, int height) {
    // The size is tested first, so a bad one leaves the thread's current context alone; otherwise
    // this context stays current afterwards.
    if (width <= 0 || height <= 0 || !MakeCurrent())
        return false;
    return impl_->MakeBuffer(width, height);
}

std::string OffscreenContext::description() const {
    // glGetString needs a current context, and making it current isn't const, hence the cast. The
    // call leaves this context current on the thread.
    if (!const_cast<OffscreenContext*>(this)->MakeCurrent())
        return "(not current)";
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

// The returned function passes no API, so Create's default applies; errors go through to the
// caller's string.
OffscreenContextFactory EglOffscreenContexts() {
    return [](int width, int height, std::string* error) -> std::unique_ptr<GraphicsContext> {
        return OffscreenContext::Create(width, height, error);
    };
}

}  // namespace bb
