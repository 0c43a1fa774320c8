// MeshRenderer: draws one primitive mesh with the object's transform and its material.
#pragma once

#include "platform/render/renderer.h"

namespace bb {

class MeshRenderer final : public Renderer {
public:
    PrimitiveType primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType type) { primitive_ = type; }

    MeshBounds WorldBounds() const override;
    void Collect(FrameBuilder& frame) const override;
    void CopyFrom(const MeshRenderer& other);

private:
    PrimitiveType primitive_ = PrimitiveType::Box;
};

}  // namespace bb
