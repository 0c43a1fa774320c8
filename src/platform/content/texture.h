// Texture: a decoded PNG image (RGBA) whose pixels the game reads; row 0 is the bottom row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"
#include "platform/reflect/result.h"

namespace bb {

class Texture final : public DataAsset {
public:
    Texture() = default;
    // A blank width × height image (every pixel `fill`); width and height at least 1.
    Texture(int width, int height, Color fill = Color::Clear());

    // Decodes a PNG file's bytes. Fails (never crashes) on anything that is not a well-formed PNG.
    static Result<std::unique_ptr<Texture>> FromPng(std::span<const std::uint8_t> bytes);
    static Result<std::unique_ptr<Texture>> LoadPng(const std::string& path);
    // The largest side accepted when decoding.
    static constexpr int kMaxSide = 8192;

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at column x and row z (z = 0 is the bottom row of the image), each channel
    // byte / 255. Coordinates outside the image are clamped to its edge.
    Color GetPixel(int x, int z) const;
    void SetPixel(int x, int z, Color c);
    // RGBA bytes, bottom row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    size_t Index(int x, int z) const;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace bb
