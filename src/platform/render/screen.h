// Screen: the pixel size of the screen the game is shown on (the window, or the capture size).
#pragma once

#include "platform/core/math.h"

namespace bb {

// Set by the window or the render system; a portrait phone screen until then.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Vector2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    static void SetSize(int width, int height) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
        }
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
};

}  // namespace bb
