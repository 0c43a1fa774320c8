/*
 * Fits a reference resolution to the screen's safe area as one pixels-per-unit factor, which the
 * canvas size is then divided by.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/screen.h"

namespace bb {
namespace {
// Keeps the factor above zero, since size() and ScreenToCanvas divide by it.
constexpr float kMinScale = 1e-4f;
}

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect SafeScreenRect() {
    return Screen::safeArea();
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize)
        return std::max(constantScaleFactor, kMinScale);
    const Vector2 screen = SafeScreenRect().size();
    const float rw = std::max(referenceResolution.x, 1.f);
    const float rh = std::max(referenceResolution.y, 1.f);
    // The smaller ratio wins: 1080 x 2400 against 1080 x 1920 gives min(1, 1.25) = 1, so the
    // canvas is 2400 units high.
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::max(std::min(screen.x / rw, screen.y / rh), kMinScale);
    if (screenMatchMode == ScreenMatchMode::Shrink)
        return std::max(std::max(screen.x / rw, screen.y / rh), kMinScale);
    const float match = Clamp01(matchWidthOrHeight);
    // Blending logarithms averages ratios geometrically: 4 and 1 at match 0.5 give 2, not 2.5.
    const float logW = std::log2(screen.x / rw);
    const float logH = std::log2(screen.y / rh);
    return std::max(std::exp2(LerpUnclamped(logW, logH, match)), kMinScale);
}

Vector2 Canvas::size() const {
    return SafeScreenRect().size() / scaleFactor();
}

Vector2 Canvas::screenOrigin() const {
    return SafeScreenRect().min();
}

Canvas* Canvas::RootOf(const GameObject& go) {
    Canvas* found = nullptr;
    // No early exit: a canvas higher up replaces a nested one; null if none.
    for (const Transform* t = go.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            found = c;
    return found;
}

}  // namespace bb
