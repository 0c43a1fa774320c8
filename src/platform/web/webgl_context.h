// WebGlContext: a WebGL2 context on a page's canvas, the renderer's OpenGL ES 3.0 target in the
// browser (the page shows what was drawn when the frame's callback returns). The canvas
// multisamples itself: draw to it with the renderer's frame samples at 1.
#pragma once

#include <memory>
#include <string>

#include "platform/render/graphics_context.h"

namespace bb {

class WebGlContext final : public GraphicsContext {
public:
    // On the canvas the CSS selector names ("#canvas"); nullptr with the reason when the browser
    // gives no WebGL2 context.
    static std::unique_ptr<WebGlContext> Create(const std::string& canvas, std::string* error);
    ~WebGlContext() override;
    WebGlContext(const WebGlContext&) = delete;
    WebGlContext& operator=(const WebGlContext&) = delete;

    bool MakeCurrent() override;
    int width() const override;  // the canvas's drawable pixels
    int height() const override;
    unsigned framebuffer() const override { return 0; }
    bool isGles() const override { return true; }

private:
    WebGlContext(std::string canvas, int handle) : canvas_(std::move(canvas)), handle_(handle) {}
    std::string canvas_;
    int handle_ = 0;
};

}  // namespace bb
