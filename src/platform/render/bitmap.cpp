/*
 * Reads pixels from a top-down RGBA buffer and turns it into PNG bytes or a PNG file. Writing a
 * file goes through the in-memory encoder, which checks the buffer's size, packs the pixels and
 * lets stb append its output to a vector. An empty vector is the encoder's one sign of failure,
 * and the writer relies on it.
 */
#include "platform/render/bitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

namespace bb {
namespace {

// Pixels as stb wants them: RGBA as stored, or RGB with alpha dropped.
std::vector<std::uint8_t> Packed(const Bitmap& image, bool dropAlpha, int& channels) {
    channels = dropAlpha ? 3 : 4;
    if (!dropAlpha)
        return image.rgba;
    // The cast comes first so that the product is computed in size_t and can't overflow int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    // Reads 4 bytes per pixel and writes 3, so the source must hold width * height * 4 bytes;
    // EncodePng checks this before calling.
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3 + 0] = image.rgba[i * 4 + 0];
        rgb[i * 3 + 1] = image.rgba[i * 4 + 1];
        rgb[i * 3 + 2] = image.rgba[i * 4 + 2];
    }
    return rgb;
}

// The callback stb hands its output to; context is the vector given to stbi_write_png_to_func.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Color Bitmap::PixelAt(int x, int yFromBottom) const {
    if (x < 0 || x >= width || yFromBottom < 0 || yFromBottom >= height)
        return Color::Clear();
    // Rows are stored from the top, so y is flipped: in a 4x3 image, (1, 0) lies in row 2 and
    // starts at byte (2 * 4 + 1) * 4 = 36.
    std::size_t i = (static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4;
    return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

bool Bitmap::IsUniform() const {
    // Starts at the second pixel, so an image of one pixel or none counts as uniform.
    for (std::size_t i = 4; i + 3 < rgba.size(); i += 4)
        if (std::memcmp(&rgba[i], &rgba[0], 4) != 0)
            return false;
    return true;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& image, bool dropAlpha) {
    std::vector<std::uint8_t> out;
    if (image.empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    int channels = 0;
    std::vector<std::uint8_t> pixels = Packed(image, dropAlpha, channels);
    // The last argument is the row stride in bytes: rows are unpadded, so 100 RGB pixels make 300.
    // On failure, partial output is cleared to keep empty meaning failed.
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, channels,
                                pixels.data(), image.width * channels))
        out.clear();
    return out;
}

bool WritePng(const Bitmap& image, const std::string& path, std::string* error, bool dropAlpha) {
    std::vector<std::uint8_t> png = EncodePng(image, dropAlpha);
    if (png.empty()) {
        if (error)
            *error = path + ": nothing to write (empty image)";
        return false;
    }
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (error)
            *error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        if (error)
            *error = path + ": writing failed (" + std::strerror(errno) + ")";
        // Removed after the message is built, since remove may change errno.
        std::remove(temp.c_str());
    }
    return ok;
}

}  // namespace bb
