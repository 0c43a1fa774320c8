// MeshRenderer: draws one primitive mesh with the object's transform and its material.
#pragma once

#include "platform/render/renderer.h"

namespace bb {

class MeshRenderer final : public Renderer {
public:
    PrimitiveType primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType type) { primitive_ = type; }

    // A ground's pattern (the material's "_Patches", "_Stripes", "_StripeWidth").
    float patches() const { return material().GetFloat("_Patches"); }
    void SetPatches(float value) { material().SetFloat("_Patches", value); }
    float stripes() const { return material().GetFloat("_Stripes"); }
    void SetStripes(float value) { material().SetFloat("_Stripes", value); }
    float stripeWidth() const { return material().GetFloat("_StripeWidth", 2.f); }
    void SetStripeWidth(float value) { material().SetFloat("_StripeWidth", value); }

    MeshBounds WorldBounds() const override;
    void Collect(FrameBuilder& frame) const override;
    void CopyFrom(const MeshRenderer& other);

private:
    PrimitiveType primitive_ = PrimitiveType::Box;
};

}  // namespace bb
