#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// The Adler-32 check of a zlib stream's data (RFC 1950), going on from adler over count more
// bytes; 1 is the check of no bytes.
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t count);

}  // namespace png
