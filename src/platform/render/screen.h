// Screen: the pixel size of the screen the game is shown on (the window, or the capture size),
// the part of it clear of notches and rounded corners, and its pixel density.
#pragma once

#include <algorithm>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace bb {

// Insets in pixels from each edge that the interface keeps clear of (a phone's notch, its rounded
// corners, the home indicator); all 0 on a desktop window.
struct ScreenInsets {
    float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;
};

// Set by the window or the render system; a portrait phone screen until then.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Vector2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // A new size keeps the safe insets (each clamped so the safe area stays non-empty).
    static void SetSize(int width, int height) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
        }
    }

    using Insets = ScreenInsets;
    static void SetSafeInsets(const Insets& insets) { insets_ = insets; }
    static const Insets& safeInsets() { return insets_; }
    // The safe area in pixels from the lower-left corner: x, y, width, height.
    static Rect safeArea() {
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        const float l = std::clamp(insets_.left, 0.f, w * 0.5f);
        const float r = std::clamp(insets_.right, 0.f, w * 0.5f);
        const float b = std::clamp(insets_.bottom, 0.f, h * 0.5f);
        const float t = std::clamp(insets_.top, 0.f, h * 0.5f);
        return {l, b, std::max(w - l - r, 1.f), std::max(h - b - t, 1.f)};
    }

    // Pixels per point (1 on an ordinary desktop monitor, 2–3.5 on phones); touch targets and
    // the desktop window's size are reckoned in points.
    static float density() { return density_; }
    static void SetDensity(float pixelsPerPoint) {
        if (pixelsPerPoint > 0.f)
            density_ = pixelsPerPoint;
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline Insets insets_{};
    static inline float density_ = 1.f;
};

}  // namespace bb
