// Registers how the render components are copied when a game object is instantiated.
#pragma once

namespace bb {

class TypeRegistry;

// Idempotent; the render components also call it when the first of them is made.
void RegisterRenderComponents();

// Registers the render components (MeshRenderer, ModelRenderer, Camera, Light) and PrimitiveType
// with the type registry, so content can place them. Needs RegisterCoreTypes for the bases.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace bb
