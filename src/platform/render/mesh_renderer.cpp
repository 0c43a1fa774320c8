/*
 * Turns a mesh renderer's primitive, transform and material into one entry of the frame being
 * built. Collect reads the material afresh on each call, so changes to it show in the next frame
 * collected.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/render/render_frame.h"

namespace bb {

MeshBounds MeshRenderer::WorldBounds() const {
    // Boxes the transformed local box, not the vertices, so a rotated shape can get bounds larger
    // than itself.
    return PrimitiveMesh(primitive_).bounds.Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Collect(FrameBuilder& frame) const {
    Color c = material().color();
    c.a = material().EffectiveAlpha();
    GroundDetail detail;
    // A material without floats skips the three name lookups and keeps GroundDetail's defaults.
    if (!material().floats().empty()) {
        detail.patches = Clamp01(material().GetFloat("_Patches"));
        detail.stripes = Clamp01(material().GetFloat("_Stripes"));
        // Widths below 0.1, including zero and negative ones, are raised to 0.1.
        detail.stripeWidth = std::max(0.1f, material().GetFloat("_StripeWidth", 2.f));
    }
    frame.Add(primitive_, transform()->localToWorldMatrix(), c, material().Glow(), detail);
}

void MeshRenderer::CopyFrom(const MeshRenderer& other) {
    CopyRendererFrom(other);
    primitive_ = other.primitive_;
}

}  // namespace bb
