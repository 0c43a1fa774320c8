// Fuzzes the PNG reader: any bytes either decode to a texture or fail with a message.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/content/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto texture = bb::Texture::FromPng(std::span<const std::uint8_t>(data, size));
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
