// A build with no offscreen context: captures need an attached context.
#include "platform/render/render_system.h"

namespace bb {

RenderSystem::RenderSystem() : RenderSystem(OffscreenContextFactory{}) {}

}  // namespace bb
