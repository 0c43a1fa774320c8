// The browser build has no offscreen EGL device: it draws only to its page's canvas, so an
// offscreen context is refused with the reason, as natively when no device answers.
#include "platform/render/offscreen_context.h"

namespace bb {

struct OffscreenContext::Impl {};

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenContext::~OffscreenContext() = default;

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int, int, std::string* error, Api) {
    if (error)
        *error = "offscreen rendering unavailable: the browser build draws to its page's canvas";
    return nullptr;
}

// No context is ever made, so none of these is reached.
bool OffscreenContext::MakeCurrent() {
    return false;
}
int OffscreenContext::width() const {
    return 0;
}
int OffscreenContext::height() const {
    return 0;
}
unsigned OffscreenContext::framebuffer() const {
    return 0;
}
bool OffscreenContext::isGles() const {
    return true;
}
bool OffscreenContext::Resize(int, int) {
    return false;
}
std::string OffscreenContext::description() const {
    return "(none)";
}

}  // namespace bb
