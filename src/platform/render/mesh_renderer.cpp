#include "platform/render/mesh_renderer.h"

#include "platform/core/transform.h"
#include "platform/render/render_frame.h"

namespace bb {

MeshBounds MeshRenderer::WorldBounds() const {
    return PrimitiveMesh(primitive_).bounds.Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Collect(FrameBuilder& frame) const {
    Color c = material().color();
    c.a = material().EffectiveAlpha();
    frame.Add(primitive_, transform()->localToWorldMatrix(), c, material().Glow());
}

void MeshRenderer::CopyFrom(const MeshRenderer& other) {
    CopyRendererFrom(other);
    primitive_ = other.primitive_;
}

}  // namespace bb
