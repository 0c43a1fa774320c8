/*
 * Turns quads into triangles whose vertices carry what the shader needs to fill a shape: position,
 * atlas coordinates, offset from the centre and half size. AddQuad works out its corners and
 * AddCorners is given them; both append, so call order is drawing order. ScaleFrom later rewrites
 * a tail of that list in place.
 */
#include "platform/render/ui_draw_list.h"

#include <cmath>

namespace bb {

void UiDrawList::AddQuad(const Vector2& centre, const Vector2& size, const Color& color,
                         UiShape shape, float radius, float degrees, const Vector4& uvRect) {
    const Vector2 half = size * 0.5f;
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    const Vector4 params{half.x, half.y, radius, static_cast<float>(shape)};
    // Corners: bottom-left, bottom-right, top-right, top-left; uvRect = (u0, v0, u1, v1) with
    // v0 the top row of the atlas region.
    const Vector2 corners[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    const Vector2 uvs[4] = {
        {uvRect.x, uvRect.w}, {uvRect.z, uvRect.w}, {uvRect.z, uvRect.y}, {uvRect.x, uvRect.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2& k = corners[i];
        // Positive degrees turn anticlockwise, as y points up: at 90 degrees the offset (1, 0)
        // becomes (0, 1). The local offset stays unrotated, so the shape turns with its quad.
        v[i].position = centre + Vector2(k.x * c - k.y * s, k.x * s + k.y * c);
        v[i].uv = uvs[i];
        v[i].local = k;
        v[i].color = color;
        v[i].shape = params;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(v[i]);
}

void UiDrawList::AddCorners(const Vector2 (&corners)[4], const Vector2& half, const Color& color,
                            UiShape shape, float radius, const Vector4& uvRect) {
    const Vector4 params{half.x, half.y, radius, static_cast<float>(shape)};
    const Vector2 uvs[4] = {
        {uvRect.x, uvRect.w}, {uvRect.z, uvRect.w}, {uvRect.z, uvRect.y}, {uvRect.x, uvRect.y}};
    // Measured on the upright rectangle even when the corners are slanted, so the shape slants
    // with them.
    const Vector2 locals[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].uv = uvs[i];
        v[i].local = locals[i];
        v[i].color = color;
        v[i].shape = params;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(v[i]);
}

// Pass the vertex count taken before the quads were added as `first`.
void UiDrawList::ScaleFrom(std::size_t first, const Vector2& centre, float factor) {
    for (std::size_t i = first; i < vertices.size(); ++i) {
        UiVertex& v = vertices[i];
        v.position = centre + (v.position - centre) * factor;
        v.local *= factor;
        v.sweep.y *= factor;
        v.sweep.z *= factor;
        v.shape.x *= factor;
        v.shape.y *= factor;
        // A glyph's z is a thickening in distance-field units, not pixels, so it does not scale.
        if (static_cast<int>(v.shape.w) != static_cast<int>(UiShape::Glyph))
            v.shape.z *= factor;
    }
}

}  // namespace bb
