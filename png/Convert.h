#pragma once

#include <cstddef>
#include <cstdint>

#include "png/ChunkClasses.h"
#include "png/ColorTypes.h"

namespace png {

// One of the seven Adam7 passes: where its rows and columns lie.
struct Adam7Pass {
    uint32_t FirstRow;
    uint32_t RowStep;
    uint32_t FirstColumn;
    uint32_t ColumnStep;
    uint8_t ColumnMask;  // the pass's columns in each group of eight, bit 7 the first
};

inline constexpr Adam7Pass kAdam7Passes[7] = {
    {0, 8, 0, 8, 0x80}, {0, 8, 4, 8, 0x08}, {4, 8, 0, 4, 0x88}, {0, 4, 2, 4, 0x22},
    {2, 4, 0, 2, 0xAA}, {0, 2, 1, 2, 0x55}, {1, 2, 0, 1, 0xFF},
};

// Columns of a pass in an image width wide; 0 when width is not greater than its first column.
inline uint32_t PassWidth(const Adam7Pass& pass, uint32_t width) {
    return width > pass.FirstColumn
               ? (width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep
               : 0;
}

// Writes decoded scanlines into bitmap rows by the colour type's conversion: packed
// indices and 8-bit indices as they come, 2-bit samples as 4-bit pixels 5v, 16-bit samples by
// their high byte, alpha dropped, truecolour as blue, green, red through the gamma table.
// Depths without a conversion write nothing.
class RowConverter {
public:
    // gamma: the gamma chunk's table, or none.
    RowConverter(const ColorTypeFacts& facts, uint8_t bitDepth, uint32_t width,
                 const GammaTableType* gamma);

    // False for the depths without a conversion.
    bool WritesPixels() const { return kind_ != Conversion::None; }
    // Scanline pixel k into bitmap column k, for k from 0 to width - 1.
    void Row(uint8_t* bitmapRow, const uint8_t* row, size_t rowBytes) const;
    // count scanlines (each a filter-type byte and rowBytes) lying one after another, into
    // bitmap rows step bytes apart (negative for rows that lie bottom-up).
    void Rows(uint8_t* bitmapRow, ptrdiff_t step, const uint8_t* scanlines, size_t rowBytes,
              size_t count) const;
    // Pixel k of a pass scanline into column firstColumn + k * columnStep.
    void PassRow(uint8_t* bitmapRow, const uint8_t* row, int pass, size_t passRowBytes,
                 uint32_t columnStep, uint32_t firstColumn) const;

private:
    // Rows already laid out as the bitmap's: 1 and 4-bit packed and 8-bit indices.
    bool CopiesRows() const;

    Conversion kind_ = Conversion::None;
    uint32_t width_;
    const GammaTableType* gamma_;
    int sourceBits_ = 0;       // Packed
    int destinationBits_ = 0;  // Packed
    size_t pixelStride_ = 0;   // Index, Color: source bytes per pixel
    size_t sampleStride_ = 0;  // Color: source bytes per sample
};

}  // namespace png
