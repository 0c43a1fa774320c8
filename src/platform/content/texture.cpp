#include "platform/content/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <stb_image.h>

#include "platform/core/crc32.h"
#include "platform/files/read_file.h"

namespace bb {
namespace {
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.f));
}

std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bitDepth = 0, colourType = 0, interlace = 0;
};

// How many bytes the header's pixels take once inflated (each row with its filter byte, each of
// the seven passes of an interlaced image on its own); 0 for a header no PNG image has.
std::size_t RawSize(const PngHeader& h) {
    int channels = 0;
    switch (h.colourType) {
        case 0:
            channels = 1;
            break;  // grey
        case 2:
            channels = 3;
            break;  // RGB
        case 3:
            channels = 1;
            break;  // palette
        case 4:
            channels = 2;
            break;  // grey and alpha
        case 6:
            channels = 4;
            break;  // RGBA
        default:
            return 0;
    }
    constexpr auto kMaxSide = static_cast<std::uint32_t>(Texture::kMaxSide);
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
        h.interlace > 1 ||
        (h.bitDepth != 1 && h.bitDepth != 2 && h.bitDepth != 4 && h.bitDepth != 8 &&
         h.bitDepth != 16))
        return 0;
    const std::size_t bits = static_cast<std::size_t>(channels) * h.bitDepth;
    const auto rows = [&](std::size_t w, std::size_t n) {
        return w == 0 || n == 0 ? 0 : n * (1 + (w * bits + 7) / 8);
    };
    if (h.interlace == 0)
        return rows(h.width, h.height);
    // Adam7: each pass's first column and row, and its steps.
    static constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::size_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const std::size_t w = (h.width + dx[p] - 1 - x0[p]) / dx[p];
        const std::size_t n = (h.height + dy[p] - 1 - y0[p]) / dy[p];
        total += rows(h.width > static_cast<std::uint32_t>(x0[p]) ? w : 0,
                      h.height > static_cast<std::uint32_t>(y0[p]) ? n : 0);
    }
    return total;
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
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature))
        return Fail("not a PNG image (the PNG signature is missing)");
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return Fail("the PNG file is too large");
    // Every chunk must fit in the file (the decoder sizes its buffers from the chunks' lengths, so
    // a few bytes could otherwise ask for gigabytes) and pass its checksum.
    PngHeader header;
    std::vector<std::uint8_t> imageData;
    for (size_t at = sizeof kSignature; at + 8 <= bytes.size();) {
        const std::uint32_t chunk = BigEndian(bytes.data() + at);
        if (chunk > bytes.size() - at - 8 || bytes.size() - at - 8 - chunk < 4)
            return Fail("malformed PNG image (a chunk runs past the end of the file)");
        const std::uint8_t* type = bytes.data() + at + 4;
        const std::uint8_t* data = type + 4;
        if (Crc32(type, 4 + static_cast<size_t>(chunk)) != BigEndian(data + chunk))
            return Fail("damaged PNG image (the checksum of its " +
                        std::string(reinterpret_cast<const char*>(type), 4) + " chunk at byte " +
                        std::to_string(at) + " does not match)");
        if (std::memcmp(type, "IHDR", 4) == 0 && chunk >= 13)
            header = {BigEndian(data), BigEndian(data + 4), data[8], data[9], data[12]};
        else if (std::memcmp(type, "IDAT", 4) == 0)
            imageData.insert(imageData.end(), data, data + chunk);
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;                              // what follows the image is not read
        at += 12 + static_cast<size_t>(chunk);  // length, type, data, checksum
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return Fail(std::string("malformed PNG image (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Fail("the PNG image is " + std::to_string(w) + " × " + std::to_string(h) +
                    " pixels; each side must be 1 to " + std::to_string(kMaxSide));
    // The pixels may inflate to no more than the header's size asks for: a few compressed bytes
    // could otherwise fill gigabytes before the decoder sees that they do not fit.
    const std::size_t raw = RawSize(header);
    if (raw == 0)
        return Fail("malformed PNG image (its header is not one of a PNG image)");
    {
        // Left unwritten until the data fills it: a header's size costs no memory by itself.
        const std::unique_ptr<char[]> inflated(new char[raw]);
        const int got = stbi_zlib_decode_buffer(inflated.get(), static_cast<int>(raw),
                                                reinterpret_cast<const char*>(imageData.data()),
                                                static_cast<int>(imageData.size()));
        if (got < 0)
            return Fail("malformed PNG image (its pixel data does not inflate to the " +
                        std::to_string(w) + " × " + std::to_string(h) +
                        " pixels of its header: damaged, or larger than it says)");
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!data)
        return Fail(std::string("malformed PNG image (") + stbi_failure_reason() + ")");
    auto texture = std::make_unique<Texture>();
    texture->width_ = w;
    texture->height_ = h;
    const size_t row = static_cast<size_t>(w) * 4u;
    texture->pixels_.resize(row * static_cast<size_t>(h));
    // The file stores the top row first; keep the bottom row first.
    for (int z = 0; z < h; ++z)
        std::memcpy(texture->pixels_.data() + row * static_cast<size_t>(z),
                    data + row * static_cast<size_t>(h - 1 - z), row);
    stbi_image_free(data);
    return texture;
}

Result<std::unique_ptr<Texture>> Texture::LoadPng(const std::string& path) {
    // Far more than a picture of the largest size takes, compressed.
    Result<std::string> file = ReadRegularFile(path, 256u << 20);
    if (!file)
        return Fail(file.error());
    const std::string& text = file.value();
    auto texture = FromPng({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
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
