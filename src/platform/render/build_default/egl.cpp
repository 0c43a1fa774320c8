// The offscreen context of a build with EGL.
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/render_system.h"

namespace bb {

RenderSystem::RenderSystem() : RenderSystem(EglOffscreenContexts()) {}

}  // namespace bb
