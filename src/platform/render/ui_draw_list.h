// UiDrawList: the interface of one frame as 2D triangles in pixels, drawn over the world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"

namespace bb {

// How the fragment shader fills a quad (shapes are drawn from their distance field, so they
// stay smooth at any size).
enum class UiShape : int {
    Rect = 0,     // rounded rectangle, corner radius in shape.z
    Glyph = 1,    // a distance-field glyph from the atlas; shape.z thickens it (outlines)
    Ellipse = 2,  // filling the quad
    Star = 3,     // five points
    Heart = 4,
    Ring = 5,      // circle outline, thickness in shape.z
    Triangle = 6,  // pointing up
    Image = 7,     // the atlas's colour at uv, tinted
    // Liquid in a rounded rectangle (corner radius in shape.z), filled along its long side to
    // the fraction uv.x with a rippling front whose phase is uv.y.
    Liquid = 8,
};

struct UiVertex {
    Vector2 position{0.f};  // pixels from the bottom-left
    Vector2 uv{0.f};        // atlas coordinates (glyphs and images)
    Vector2 local{0.f};     // pixels from the quad's centre (shapes)
    Color color = Color::White();
    Vector4 shape{0.f};  // x, y: half size in pixels; z: radius or thickness; w: UiShape
    // A radial cut (filled pies): x the filled fraction; y, z this vertex's offset in pixels from
    // the centre of the cut; w 0 for no cut, else 1 + where it starts (0 bottom, 1 right, 2 top,
    // 3 left), negative when it turns anticlockwise.
    Vector4 sweep{0.f};
};

struct UiDrawList {
    std::vector<UiVertex> vertices;  // triangles, in drawing order
    const Bitmap* atlas = nullptr;   // glyphs (white, coverage in alpha) and images
    std::uint64_t atlasVersion = 0;  // changes whenever the atlas's pixels change

    void Clear() { vertices.clear(); }
    // A quad of centre `centre` and size `size` (pixels), rotated by `degrees` about its centre.
    void AddQuad(const Vector2& centre, const Vector2& size, const Color& color, UiShape shape,
                 float radius = 0.f, float degrees = 0.f, const Vector4& uvRect = Vector4(0.f));
    // A quad with free corners (bottom-left, bottom-right, top-right, top-left), e.g. slanted
    // glyphs; `half` is the half size the shape is measured in.
    void AddCorners(const Vector2 (&corners)[4], const Vector2& half, const Color& color,
                    UiShape shape, float radius, const Vector4& uvRect);
    // Moves and scales every vertex from `first` on about `centre` (press feedback).
    void ScaleFrom(std::size_t first, const Vector2& centre, float factor);
};

}  // namespace bb
