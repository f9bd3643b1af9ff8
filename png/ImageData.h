#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Bitmap.h"
#include "png/Chunks.h"

namespace png {

// The most memory a header may make the decoder take, bitmap and scanlines together: just
// below 1 GiB.
inline constexpr uint64_t kMaxBufferBytes = (uint64_t{1} << 30) - 1;

// "IDAT": all image data of the stream; its AfterLoad decodes the image into the bitmap.
class TChunkIDAT : public TChunk {
public:
    explicit TChunkIDAT(TChunkList& owner) : TChunkIDAT(owner, TChunkClass::Of<TChunkIDAT>()) {}

    void AfterLoad() override;

    // Raises the unknown-colour-type failure for a colour type other than 0, 2, 3, 4, 6.
    uint64_t RowBytes() const;
    // 0 for an unknown colour type.
    size_t PixelBytes() const;
    // Sets the bitmap's pixel format and palette from the header.
    void PrepareBitmap();

protected:
    // For classes derived from this one, which name themselves.
    TChunkIDAT(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {}
};

}  // namespace png
