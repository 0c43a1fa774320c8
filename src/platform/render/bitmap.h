// Bitmap: 8-bit RGBA pixels read back from a render, with PNG writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bb {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes per pixel

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the bottom-left, as screen points are.
    Color PixelAt(int x, int yFromBottom) const;
    // Whether any pixel differs from the first one.
    bool IsUniform() const;
};

// Writes the image as PNG (RGB when dropAlpha, else RGBA); false with a reason on failure.
bool WritePng(const Bitmap& image, const std::string& path, std::string* error = nullptr,
              bool dropAlpha = true);
// The image encoded as PNG bytes (RGB when dropAlpha); empty on failure.
std::vector<std::uint8_t> EncodePng(const Bitmap& image, bool dropAlpha = true);

}  // namespace bb
