#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Bitmap.h"
#include "png/Chunks.h"

namespace png {

// Bytes of a scanline without its filter-type byte, for width pixels; raises the
// unknown-colour-type failure for a colour type other than 0, 2, 3, 4, 6. 64-bit, so no header
// can overflow it.
uint64_t ScanlineBytes(uint8_t colorType, uint8_t bitDepth, uint64_t width);
// The filter distance (bytes of one complete pixel); 0 for an unknown colour type.
size_t FilterDistance(uint8_t colorType, uint8_t bitDepth);
// The bitmap format for a header, or current where the table has no entry.
platform::PixelFormat TargetPixelFormat(uint8_t colorType, uint8_t bitDepth,
                                        platform::PixelFormat current);

// The most memory a header may make the decoder take, bitmap and scanlines together: just
// below 1 GiB.
inline constexpr uint64_t kMaxBufferBytes = (uint64_t{1} << 30) - 1;

// "IDAT": all image data of the stream; its AfterLoad decodes the image into the bitmap.
class TChunkIDAT : public TChunk {
public:
    explicit TChunkIDAT(TChunkList& owner) : TChunkIDAT(owner, TChunkClass::Of<TChunkIDAT>()) {}

    void AfterLoad() override;

    uint64_t RowBytes() const;
    size_t PixelBytes() const;
    // Sets the bitmap's pixel format and palette from the header.
    void PrepareBitmap();
    void ConvertRow(uint8_t* bitmapRow, const uint8_t* row, const TChunkGAMA* gamma,
                    size_t rowBytes) const;
    void ConvertPassRow(uint8_t* bitmapRow, const uint8_t* row, const TChunkGAMA* gamma, int pass,
                        size_t passRowBytes, uint32_t columnStep, uint32_t firstColumn) const;

protected:
    // For classes derived from this one, which name themselves.
    TChunkIDAT(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {}
};

}  // namespace png
