// Light: the scene's directional light (the sun); it shines along its transform's forward.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_types.h"

namespace bb {

class Light final : public Behaviour {
public:
    Light() { RegisterRenderComponents(); }

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float value) { intensity_ = value; }

    void CopyFrom(const Light& other) {
        color_ = other.color_;
        intensity_ = other.intensity_;
    }

private:
    Color color_{1.f, 0.96f, 0.88f, 1.f};
    float intensity_ = 1.f;
};

}  // namespace bb
