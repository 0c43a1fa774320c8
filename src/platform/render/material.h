// Material: the colour and named float properties a renderer draws with ("_Alpha", "_Glow" …).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace bb {

// Properties the renderer reads; any other name is kept for game code and tweens.
//   "_Color"  the main colour (also color()/SetColor()).
//   "_Alpha"  multiplies the colour's alpha (default 1).
//   "_Glow"   0 = lit by the scene's light, 1 = drawn at full colour whatever the light.
//   "_Patches", "_Stripes"  a ground pattern over the colour in world x–z (0 … 1 each): large
//             soft light and dark patches, and mown stripes along z "_StripeWidth" units wide
//             (default 2); on an opaque mesh renderer only.
class Material {
public:
    Material() = default;
    explicit Material(const Color& color) : color_(color) {}

    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

    // Colour properties by name; "_Color" is the main colour.
    bool HasColor(std::string_view name) const;
    Color GetColor(std::string_view name) const;  // black when absent
    void SetColor(std::string_view name, const Color& color);

    // Float properties by name.
    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0.f) const;
    void SetFloat(std::string_view name, float value);
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

    // What the renderer uses: alpha after "_Alpha", and "_Glow" clamped to 0–1.
    float EffectiveAlpha() const;
    float Glow() const;

private:
    Color color_ = Color::White();
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace bb
