// Rect: an axis-aligned rectangle (x, y is the lower-left corner; y points up).
#pragma once

#include <algorithm>

#include "platform/core/math.h"

namespace bb {

struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    static Rect MinMax(const Vector2& a, const Vector2& b) {
        const Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
        const Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of two touching rectangles hits both.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace bb
