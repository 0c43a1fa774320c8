/*
 * Decodes PNG bytes into RGBA rows and gives clamped access to single pixels. LoadPng reads a file
 * and leaves the checking to FromPng, which tests signature, size, chunk lengths and dimensions,
 * in that order, before any pixel is decoded. GetPixel and SetPixel share Index for addressing and
 * convert between float channels and stored bytes.
 */
#include "platform/content/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

namespace bb {
namespace {
// Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. A channel read as byte / 255 goes
// back to the same byte.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.f));
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // The buffer must have its size before the fill, because SetPixel does nothing while it is
    // empty.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
    for (int z = 0; z < height_; ++z)
        for (int x = 0; x < width_; ++x) SetPixel(x, z, fill);
}

Result<std::unique_ptr<Texture>> Texture::FromPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first so that memcmp never reads past a short input.
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature))
        return Fail("not a PNG image (the PNG signature is missing)");
    // The decoder takes its length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return Fail("the PNG file is too large");
    // Every chunk must fit in the file: the decoder sizes its buffers from the chunks' lengths, so
    // a few bytes could otherwise ask for gigabytes.
    for (size_t at = sizeof kSignature; at + 8 <= bytes.size();) {
        // The length is big-endian. A first chunk of 13 data bytes moves the position from 8 to 8
        // + 12 + 13 = 33.
        const std::uint32_t chunk = (std::uint32_t{bytes[at]} << 24) |
                                    (std::uint32_t{bytes[at + 1]} << 16) |
                                    (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        // The loop condition guarantees 8 bytes from here, so the subtraction cannot wrap.
        if (chunk > bytes.size() - at - 8)
            return Fail("malformed PNG image (a chunk runs past the end of the file)");
        at += 12 + static_cast<size_t>(chunk);  // length, type, data, checksum
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the image's header, so oversized dimensions are refused before memory is taken
    // for the pixels.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return Fail(std::string("malformed PNG image (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Fail("the PNG image is " + std::to_string(w) + " × " + std::to_string(h) +
                    " pixels; each side must be 1 to " + std::to_string(kMaxSide));
    // The final 4 asks for RGBA output whatever the file holds; channels still receives the file's
    // own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!data)
        return Fail(std::string("malformed PNG image (") + stbi_failure_reason() + ")");
    auto texture = std::make_unique<Texture>();
    texture->width_ = w;
    texture->height_ = h;
    const size_t row = static_cast<size_t>(w) * 4u;
    // Row z comes from file row h - 1 - z: with h = 3, rows 0, 1, 2 are file rows 2, 1, 0.
    texture->pixels_.resize(row * static_cast<size_t>(h));
    // The file stores the top row first; keep the bottom row first.
    for (int z = 0; z < h; ++z)
        std::memcpy(texture->pixels_.data() + row * static_cast<size_t>(z),
                    data + row * static_cast<size_t>(h - 1 - z), row);
    stbi_image_free(data);
    return texture;
}

Result<std::unique_ptr<Texture>> Texture::LoadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot open '" + path + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto texture = FromPng(bytes);
    if (!texture)
        return Fail(path + ": " + texture.error());
    return texture;
}

// Byte offset of a pixel's red channel: at width 4, (1, 2) gives (2 * 4 + 1) * 4 = 36. The image
// must not be empty, or the clamp ranges would be inverted; both callers check that first.
size_t Texture::Index(int x, int z) const {
    x = std::clamp(x, 0, width_ - 1);
    z = std::clamp(z, 0, height_ - 1);
    return (static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
}

Color Texture::GetPixel(int x, int z) const {
    if (pixels_.empty())
        return Color::Clear();
    const std::uint8_t* p = pixels_.data() + Index(x, z);
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int z, Color c) {
    if (pixels_.empty())
        return;
    std::uint8_t* p = pixels_.data() + Index(x, z);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

}  // namespace bb
