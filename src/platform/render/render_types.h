// Registers how the render components are copied when a game object is instantiated.
#pragma once

namespace bb {

// Idempotent; the render components also call it when the first of them is made.
void RegisterRenderComponents();

}  // namespace bb
