#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Run-length packing of a bitmap's rows, so that an image view can hold a whole big bitmap at
// little cost: drawn patterns are mostly runs of one colour. A row is a number of units (a pixel
// of 3 bytes, or a byte of packed pixels), packed as parts: a control byte c below 128 followed by
// c + 1 units as they are, or a control byte c from 128 followed by one unit that repeats c - 126
// times (2 to 129). A part never spans two rows.

// Appends the packed form of row, units of unit bytes (1 or 3) each, to packed.
void PackRow(const uint8_t* row, size_t units, size_t unit, std::vector<uint8_t>& packed);

// Unpacks one row that starts at packed into row, or skips it when row is null. Returns where the
// next row starts.
const uint8_t* UnpackRow(const uint8_t* packed, uint8_t* row, size_t units, size_t unit);

}  // namespace platform
