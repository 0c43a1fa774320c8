/*
 * Opens a WebGL2 context on the canvas a CSS selector names and wraps the handle in an object that
 * owns it. Create hands the wrapper back already current, or null once a step fails. The size
 * queries ask the canvas afresh on each call, so they follow a resize made elsewhere.
 */
#include "platform/web/webgl_context.h"

#include <emscripten/html5.h>

namespace bb {

std::unique_ptr<WebGlContext> WebGlContext::Create(const std::string& canvas, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The page's own multisampling: the renderer's resolve blit from a multisampled buffer needs
    // matching formats, and an opaque canvas's buffer is RGB where the renderer's is RGBA.
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Emscripten gives a positive handle on success and zero or a negative result code on failure,
    // so the same value serves as the error number in the message.
    if (handle <= 0) {
        if (error)
            *error = "this browser gives no WebGL2 context on " + canvas + " (error " +
                     std::to_string(static_cast<int>(handle)) + ")";
        return nullptr;
    }
    std::unique_ptr<WebGlContext> context(new WebGlContext(canvas, static_cast<int>(handle)));
    // The wrapper owns the handle by now, so returning null here also destroys the context.
    if (!context->MakeCurrent()) {
        if (error)
            *error = "the WebGL2 context on " + canvas + " cannot be made current";
        return nullptr;
    }
    return context;
}

WebGlContext::~WebGlContext() {
    emscripten_webgl_destroy_context(handle_);
}

bool WebGlContext::MakeCurrent() {
    return emscripten_webgl_make_context_current(handle_) == EMSCRIPTEN_RESULT_SUCCESS;
}

int WebGlContext::width() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &w, &h);
    return w;
}

int WebGlContext::height() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &w, &h);
    return h;
}

}  // namespace bb
