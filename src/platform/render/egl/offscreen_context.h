// OffscreenContext: an OpenGL context with no window or display (EGL, surfaceless) and a buffer
// to draw into, for screenshots, tests and benchmarks.
#pragma once

#include <memory>
#include <string>

#include "platform/render/graphics_context.h"

namespace bb {

class OffscreenContext final : public GraphicsContext {
public:
    enum class Api { Any, DesktopGl, Gles };

    // Desktop OpenGL 3.3 core first, then OpenGL ES 3.0 (Api::Any). nullptr with the reason when
    // no EGL device answers.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error,
                                                    Api api = Api::Any);
    ~OffscreenContext() override;

    bool MakeCurrent() override;
    int width() const override;
    int height() const override;
    unsigned framebuffer() const override;
    bool isGles() const override;
    // Resizes the buffer (contents are lost).
    bool Resize(int width, int height);
    // The device and version, e.g. "llvmpipe (…), 4.5 (Core Profile) Mesa …".
    std::string description() const;

private:
    struct Impl;
    explicit OffscreenContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// OffscreenContext::Create with Api::Any, as a factory.
OffscreenContextFactory EglOffscreenContexts();

}  // namespace bb
