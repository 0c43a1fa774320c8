// UiDrawList: the interface of one frame as 2D triangles in pixels, drawn over the world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace bb {

// How the fragment shader fills a quad (shapes are drawn from their distance field, so they
// stay smooth at any size).
enum class UiShape : int {
    Rect = 0,     // rounded rectangle, corner radius in shape.z
    Glyph = 1,    // the atlas's alpha at uv, tinted by the colour
    Ellipse = 2,  // filling the quad
    Star = 3,     // five points
    Heart = 4,
    Ring = 5,      // circle outline, thickness in shape.z
    Triangle = 6,  // pointing up
    Image = 7,     // the atlas's colour at uv, tinted
};

struct UiVertex {
    Vector2 position{0.f};  // pixels from the bottom-left
    Vector2 uv{0.f};        // atlas coordinates (glyphs and images)
    Vector2 local{0.f};     // pixels from the quad's centre (shapes)
    Color color = Color::White();
    Vector4 shape{0.f};  // x, y: half size in pixels; z: radius or thickness; w: UiShape
};

struct UiDrawList {
    std::vector<UiVertex> vertices;  // triangles, in drawing order
    const Image* atlas = nullptr;    // glyphs (white, coverage in alpha) and images
    std::uint64_t atlasVersion = 0;  // changes whenever the atlas's pixels change

    void Clear() { vertices.clear(); }
    // A quad of centre `centre` and size `size` (pixels), rotated by `degrees` about its centre.
    void AddQuad(const Vector2& centre, const Vector2& size, const Color& color, UiShape shape,
                 float radius = 0.f, float degrees = 0.f, const Vector4& uvRect = Vector4(0.f));
};

}  // namespace bb
