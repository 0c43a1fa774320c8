/*
 * Describes the render components to the type registry, so content can place them by name, and
 * gives Runtime a cloner for each concrete one. RegisterRenderTypes does both jobs, while
 * RegisterRenderComponents installs the cloners alone and is run by the Renderer constructor. Both
 * go through RegisterCopy, so a component is copied the same way whichever of them ran first.
 */
#include "platform/render/render_types.h"

#include <memory>

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"

namespace bb {
namespace {

// T must be default constructible and offer CopyFrom(const T&). The cloner makes an empty T first
// and fills it in a separate copy step.
template <typename T>
void RegisterCopy() {
    ComponentCloner cloner;
    cloner.create = [] { return std::make_unique<T>(); };
    cloner.copy = [](const Component& from, Component& to, const CloneContext&) {
        // The casts are unchecked. They hold because the cloner is stored under typeid(T), so both
        // components are expected to be exactly a T.
        static_cast<T&>(to).CopyFrom(static_cast<const T&>(from));
    };
    cloner.phases = PhasesOf<T>();
    Runtime::SetCloner(typeid(T), std::move(cloner));
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
    r.Enum<PrimitiveType>("PrimitiveType")
        .Entry("Box", PrimitiveType::Box)
        .Entry("Sphere", PrimitiveType::Sphere)
        .Entry("Hemisphere", PrimitiveType::Hemisphere)
        .Entry("Cylinder", PrimitiveType::Cylinder)
        .Entry("Cone", PrimitiveType::Cone)
        .Entry("Capsule", PrimitiveType::Capsule)
        .Entry("Plane", PrimitiveType::Plane)
        .Entry("Torus", PrimitiveType::Torus)
        .Entry("Wedge", PrimitiveType::Wedge);
    // Comes before MeshRenderer and ModelRenderer, which name it as their base. Glow and alpha
    // live in the renderer's own material, so setting them here writes material floats.
    r.Class<Renderer, Behaviour>("Renderer")
        .Abstract()
        .Property("color", &Renderer::color, &Renderer::SetColor)
        .Property("glow", &Renderer::glow, &Renderer::SetGlow)
        .Property("alpha", &Renderer::alpha, &Renderer::SetAlpha)
        .Property("castShadow", &Renderer::castShadow, &Renderer::SetCastShadow)
        .Operation<const Color&>("SetColor", &Renderer::SetColor)
        .Operation<float>("SetGlow", &Renderer::SetGlow)
        .Operation<float>("SetAlpha", &Renderer::SetAlpha);
    r.Class<MeshRenderer, Renderer>("MeshRenderer")
        .Property("primitive", &MeshRenderer::primitive, &MeshRenderer::SetPrimitive)
        .Property("patches", &MeshRenderer::patches, &MeshRenderer::SetPatches)
        .Property("stripes", &MeshRenderer::stripes, &MeshRenderer::SetStripes)
        .Property("stripeWidth", &MeshRenderer::stripeWidth, &MeshRenderer::SetStripeWidth);
    r.Class<ModelRenderer, Renderer>("ModelRenderer")
        .Property("model", &ModelRenderer::modelName, &ModelRenderer::SetModelName);
    r.Class<Camera, Behaviour>("Camera")
        .Property("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor);
    r.Class<Light, Behaviour>("Light")
        .Property("color", &Light::color, &Light::SetColor)
        .Property("intensity", &Light::intensity, &Light::SetIntensity);
    // The registry installs cloners that copy the registered fields; ours copy everything (a
    // model's pose too).
    RegisterCopy<MeshRenderer>();
    // Calling RegisterRenderComponents instead would not do: its one-time block may already have
    // run, and the registry's cloners would then stay in place.
    RegisterCopy<ModelRenderer>();
    RegisterCopy<Camera>();
    RegisterCopy<Light>();
}

// The static's initialiser runs on the first call only. It must not construct a Renderer, whose
// constructor calls back into this function while the static is still being initialised;
// RegisterCopy just stores its create lambda.
void RegisterRenderComponents() {
    static const bool once = [] {
        RegisterCopy<MeshRenderer>();
        RegisterCopy<ModelRenderer>();
        RegisterCopy<Camera>();
        RegisterCopy<Light>();
        return true;
    }();
    (void)once;
}

}  // namespace bb
