#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Bitmap.h"

namespace png {

// How decoded samples reach the bitmap.
enum class Conversion {
    None,    // nothing is written
    Packed,  // 1, 2 or 4-bit samples into 1 or 4-bit pixels
    Index,   // one byte per pixel: the first byte of each sample group
    Color,   // three samples into blue, green, red
};

// Where the bitmap's palette comes from.
enum class PaletteSource { None, GreyRamp, PaletteChunk };

// What one bit depth of a colour type makes the decoder do.
struct DepthFacts {
    uint8_t bitDepth;
    uint8_t filterDistance;  // how far the filters look back: one complete pixel, at least a byte
    platform::PixelFormat format;
    Conversion conversion;
};

// One colour type: its samples and the bit depths the decoder turns into a bitmap.
struct ColorTypeFacts {
    uint8_t colorType;
    uint8_t samples;        // per pixel
    bool packed;            // single samples that share bytes: a scanline rounds up to whole bytes
    PaletteSource palette;  // a grey ramp only at a listed depth; the palette chunk at any
    std::array<DepthFacts, 5> depths;  // unused places have bit depth 0

    // The facts of a listed depth, or none.
    const DepthFacts* AtDepth(uint8_t bitDepth) const;
    // Bytes of a scanline without its filter-type byte, for width pixels. 64-bit, so no header
    // can overflow it.
    uint64_t ScanlineBytes(uint8_t bitDepth, uint64_t width) const;
    size_t FilterDistance(uint8_t bitDepth) const;
    // The bitmap format, or current where no depth is listed.
    platform::PixelFormat Format(uint8_t bitDepth, platform::PixelFormat current) const;
    Conversion ConversionAt(uint8_t bitDepth) const;
};

// The facts of a colour type, or none for one other than 0, 2, 3, 4, 6.
const ColorTypeFacts* FactsOf(uint8_t colorType);

// A 2-bit image is stored in a 16-colour bitmap, sample v as pixel 5v: the palette's entry k
// repeats entry k mod 4, so every index written shows its sample's colour. Of a palette shorter
// than 16 entries the first four count, those missing black; a longer one stays as it is.
std::vector<platform::PaletteEntry> WidenedTwoBitPalette(
    std::vector<platform::PaletteEntry> entries);

}  // namespace png
