#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace png {

// The four bytes of a chunk type, in stream order.
using ChunkName = std::array<char, 4>;

// The CRC-32 table of the PNG standard (reflected polynomial 0xEDB88320), filled on first use.
const std::array<uint32_t, 256>& CrcTable();

// CRC-32 of the four type bytes followed by length data bytes: the CRC covers the type and the
// data, not the length.
uint32_t ChunkCRC(const ChunkName& type, const uint8_t* data, size_t length);

}  // namespace png
