// Fuzzes the PNG reader: any bytes either decode to a texture or fail with a message. Each chunk's
// checksum is set right before the bytes are read (a mutated chunk would otherwise stop at its
// checksum, and the decoder behind it would never be reached).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/content/texture.h"
#include "platform/core/crc32.h"

namespace {

void PutBigEndian(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Rewrites the checksum of every chunk that fits in the file.
void MendChecksums(std::vector<std::uint8_t>& png) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) |
                                     (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (length > png.size() - at - 12)
            return;
        PutBigEndian(png.data() + at + 8 + length, bb::Crc32(png.data() + at + 4, 4 + length));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    MendChecksums(png);
    auto texture = bb::Texture::FromPng(png);
    if (!texture) {
        if (texture.error().empty())
            __builtin_trap();
        return 0;
    }
    const bb::Texture& t = *texture.value();
    if (t.width() < 1 || t.height() < 1 ||
        t.pixels().size() != static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4u)
        __builtin_trap();
    volatile float sink = t.GetPixel(0, 0).r + t.GetPixel(t.width() - 1, t.height() - 1).a;
    (void)sink;
    return 0;
}
