#include "png/Convert.h"

#include <cstring>

#include "png/CpuFeatures.h"
#include "png/Filters.h"

namespace png {

namespace {

#if defined(PNG_X86_FEATURES)
// Truecolour without gamma is a byte shuffle: four pixels per step. A step reads and writes 16
// bytes, of which the last few are written again by the next step; the loop stops while the
// row still holds them. Returns the pixels done.
template <size_t PixelStride>
__attribute__((target("ssse3"))) size_t ShufflePixels(uint8_t* bitmapRow, const uint8_t* row,
                                                      size_t count) {
    // Each position names the source byte it takes, so red, green, blue becomes blue, green, red.
    // With four-byte pixels the fourth byte is dropped, and -1 writes zeros into the tail.
    const __m128i order =
        PixelStride == 3 ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15)
                         : _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    size_t k = 0;
    // Both rows are tested because their strides can differ: five 4-byte pixels fill 20 source
    // bytes but only 15 bitmap bytes, so no step is taken. Six 3-byte pixels allow one step (16 <=
    // 18) and leave two for the plain loop.
    for (; PixelStride * k + 16 <= PixelStride * count && 3 * k + 16 <= 3 * count; k += 4) {
        const __m128i pixels =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + PixelStride * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bitmapRow + 3 * k),
                         _mm_shuffle_epi8(pixels, order));
    }
    return k;
}

// Every other column, as Adam7's passes 4 and 5 write: two pixels per step, each step keeping
// the bytes of the columns between them, which other passes write. The 16 bytes a step reads
// and writes back stay within the pass's own pixels. Returns the pixels done.
template <size_t PixelStride>
__attribute__((target("ssse3"))) size_t ShuffleAlternatePixels(uint8_t* bitmapRow,
                                                               const uint8_t* row, size_t count) {
    constexpr int kSecond = static_cast<int>(PixelStride);
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, -1, -1, kSecond + 2, kSecond + 1, kSecond, -1,
                                        -1, -1, -1, -1, -1, -1);
    const __m128i ours = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0);
    size_t k = 0;
    for (; PixelStride * k + 16 <= PixelStride * count && 6 * k + 16 <= 6 * count - 3; k += 2) {
        const __m128i pixels =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + PixelStride * k));
        auto* const target = reinterpret_cast<__m128i*>(bitmapRow + 6 * k);
        const __m128i kept = _mm_andnot_si128(ours, _mm_loadu_si128(target));
        _mm_storeu_si128(target, _mm_or_si128(kept, _mm_shuffle_epi8(pixels, order)));
    }
    return k;
}

#endif

// Truecolour: blue, green and red from the first bytes of the third, second and first sample.
// Templates on the strides so the usual layouts get constant offsets; the gamma-free path
// avoids the table lookups.
template <size_t PixelStride, size_t SampleStride>
void ColorPixels(uint8_t* bitmapRow, size_t step, const uint8_t* row, size_t count,
                 const GammaTableType* gamma) {
    if (gamma == nullptr) {
#if defined(PNG_X86_FEATURES)
        if constexpr (SampleStride == 1) {
            if ((step == 3 || step == 6) && HasSsse3()) {
                const size_t done =
                    step == 3 ? ShufflePixels<PixelStride>(bitmapRow, row, count)
                              : ShuffleAlternatePixels<PixelStride>(bitmapRow, row, count);
                bitmapRow += step * done;
                row += PixelStride * done;
                count -= done;
            }
        }
#endif
        for (size_t k = 0; k < count; ++k, bitmapRow += step, row += PixelStride) {
            bitmapRow[0] = row[2 * SampleStride];
            bitmapRow[1] = row[SampleStride];
            bitmapRow[2] = row[0];
        }
    } else {
        const uint8_t* table = gamma->data();
        for (size_t k = 0; k < count; ++k, bitmapRow += step, row += PixelStride) {
            bitmapRow[0] = table[row[2 * SampleStride]];
            bitmapRow[1] = table[row[SampleStride]];
            bitmapRow[2] = table[row[0]];
        }
    }
}

void ColorPixels(uint8_t* bitmapRow, size_t step, const uint8_t* row, size_t count,
                 size_t pixelStride, size_t sampleStride, const GammaTableType* gamma) {
    if (sampleStride == 1 && pixelStride == 3)
        return ColorPixels<3, 1>(bitmapRow, step, row, count, gamma);
    if (sampleStride == 1) return ColorPixels<4, 1>(bitmapRow, step, row, count, gamma);
    if (pixelStride == 6) return ColorPixels<6, 2>(bitmapRow, step, row, count, gamma);
    return ColorPixels<8, 2>(bitmapRow, step, row, count, gamma);
}

void IndexPixels(uint8_t* bitmapRow, size_t step, const uint8_t* row, size_t count,
                 size_t pixelStride) {
    for (size_t k = 0; k < count; ++k, bitmapRow += step, row += pixelStride) *bitmapRow = *row;
}

}  // namespace

// The gamma table is held by pointer and has to outlive the converter. pixelStride_ is 0 for
// single samples below 8 bits; PassRow divides by it only for Index and Color, which are listed at
// 8 and 16 bits alone.
RowConverter::RowConverter(const ColorTypeFacts& facts, uint8_t bitDepth, uint32_t width,
                           const GammaTableType* gamma)
    : kind_(facts.ConversionAt(bitDepth)),
      width_(width),
      gamma_(gamma),
      sourceBits_(bitDepth),
      destinationBits_(
          platform::BitsPerPixel(facts.Format(bitDepth, platform::PixelFormat::pf8bit))),
      pixelStride_(facts.samples * size_t{bitDepth} / 8),
      sampleStride_(bitDepth / 8) {}

bool RowConverter::CopiesRows() const {
    return (kind_ == Conversion::Packed && sourceBits_ == destinationBits_) ||
           (kind_ == Conversion::Index && pixelStride_ == 1);
}

void RowConverter::Row(uint8_t* bitmapRow, const uint8_t* row, size_t rowBytes) const {
    if (CopiesRows()) {
        if (rowBytes != 0) std::memcpy(bitmapRow, row, rowBytes);
        return;
    }
    switch (kind_) {
        case Conversion::None: break;
        case Conversion::Packed:
            UnpackSamples(row, bitmapRow, width_, 0xFF, sourceBits_, destinationBits_);
            break;
        case Conversion::Index: IndexPixels(bitmapRow, 1, row, width_, pixelStride_); break;
        case Conversion::Color:
            ColorPixels(bitmapRow, 3, row, width_, pixelStride_, sampleStride_, gamma_);
            break;
    }
}

void RowConverter::Rows(uint8_t* bitmapRow, ptrdiff_t step, const uint8_t* scanlines,
                        size_t rowBytes, size_t count) const {
    const size_t scanlineBytes = rowBytes + 1;
    // One-byte rows are the most rows for a bitmap: a copy call each would cost more than the row.
    if (CopiesRows() && rowBytes == 1) {
        for (size_t k = 0; k < count; ++k)
            bitmapRow[static_cast<ptrdiff_t>(k) * step] = scanlines[k * scanlineBytes + 1];
        return;
    }
    for (size_t k = 0; k < count; ++k)
        Row(bitmapRow + static_cast<ptrdiff_t>(k) * step, scanlines + k * scanlineBytes + 1,
            rowBytes);
}

void RowConverter::PassRow(uint8_t* bitmapRow, const uint8_t* row, int pass, size_t passRowBytes,
                           uint32_t columnStep, uint32_t firstColumn) const {
    switch (kind_) {
        case Conversion::None: break;
        case Conversion::Packed:
            // Takes the width of the whole image and lets the pass's column mask select the
            // pixels, so passRowBytes plays no part.
            UnpackSamples(row, bitmapRow, width_, kAdam7Passes[pass].ColumnMask, sourceBits_,
                          destinationBits_);
            break;
        case Conversion::Index:
            IndexPixels(bitmapRow + firstColumn, columnStep, row, passRowBytes / pixelStride_,
                        pixelStride_);
            break;
        case Conversion::Color:
            // First column 4 with step 8 starts at byte 12 and moves 24 bytes per pixel. A column
            // step of 1 gives step 3, which lets the shuffle run.
            ColorPixels(bitmapRow + 3 * size_t{firstColumn}, 3 * size_t{columnStep}, row,
                        passRowBytes / pixelStride_, pixelStride_, sampleStride_, gamma_);
            break;
    }
}

}  // namespace png
