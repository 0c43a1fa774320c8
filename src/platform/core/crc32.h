// Crc32: the CRC-32 checksum (the polynomial of zip and PNG) of a run of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bb {

std::uint32_t Crc32(const void* bytes, std::size_t size);

}  // namespace bb
