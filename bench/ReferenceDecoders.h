#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bench/TestImages.h"

// Decoded pixels in the layout our reader gives its bitmap: rows from the top, each
// image.OutputRowBytes() long, blue-green-red or one palette index per pixel.
struct Pixels {
    std::unique_ptr<uint8_t[]> bytes;
    size_t rowBytes = 0;
    int height = 0;

    const uint8_t* Row(int y) const { return bytes.get() + static_cast<size_t>(y) * rowBytes; }
};

// libpng with its own transforms: blue-green-red order, alpha stripped, Adam7 undone.
Pixels DecodeWithLibpng(const TestImage& image);

// libspng to RGB8 (or the raw indices), then a separate pass that swaps red and blue, which
// libspng has no format for.
Pixels DecodeWithSpng(const TestImage& image);

// The floor: zlib inflating the image data into one reused scanline buffer, as a decoder
// that streams row by row must at least do. Returns the number of bytes inflated.
size_t InflateImageData(const TestImage& image);
