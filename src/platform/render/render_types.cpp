#include "platform/render/render_types.h"

#include <memory>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"

namespace bb {
namespace {

template <typename T>
void RegisterCopy() {
    ComponentCloner cloner;
    cloner.create = [] { return std::make_unique<T>(); };
    cloner.copy = [](const Component& from, Component& to, const CloneContext&) {
        static_cast<T&>(to).CopyFrom(static_cast<const T&>(from));
    };
    cloner.phases = PhasesOf<T>();
    Runtime::SetCloner(typeid(T), std::move(cloner));
}

}  // namespace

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
