#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Bitmap.h"
#include "png/Chunks.h"

namespace png {

// "IHDR": 13 data bytes, preset to zero; no field is validated here.
class TChunkIHDR : public TChunk {
public:
    explicit TChunkIHDR(TChunkList& owner) : TChunkIHDR(owner, TChunkClass::Of<TChunkIHDR>()) {}

    uint32_t Width() const;
    uint32_t Height() const;
    // Setting Width or Height also sizes the image's bitmap when it differs.
    void SetWidth(uint32_t value);
    void SetHeight(uint32_t value);

    // The byte fields at offsets 8 to 12, addressed by index 0 to 4; other indexes read 0
    // and write nothing.
    enum ByteField { kBitDepth, kColorType, kCompressionMethod, kFilterMethod, kInterlaceMethod };
    uint8_t ByteValue(int index) const;
    void SetByteValue(int index, uint8_t value);

    uint8_t BitDepth() const { return ByteValue(kBitDepth); }
    uint8_t ColorType() const { return ByteValue(kColorType); }
    uint8_t CompressionMethod() const { return ByteValue(kCompressionMethod); }
    uint8_t FilterMethod() const { return ByteValue(kFilterMethod); }
    uint8_t InterlaceMethod() const { return ByteValue(kInterlaceMethod); }
    void SetBitDepth(uint8_t v) { SetByteValue(kBitDepth, v); }
    void SetColorType(uint8_t v) { SetByteValue(kColorType, v); }
    void SetCompressionMethod(uint8_t v) { SetByteValue(kCompressionMethod, v); }
    void SetFilterMethod(uint8_t v) { SetByteValue(kFilterMethod, v); }
    void SetInterlaceMethod(uint8_t v) { SetByteValue(kInterlaceMethod, v); }

protected:
    // For classes derived from this one, which name themselves.
    TChunkIHDR(TChunkList& owner, TChunkClass ownClass);
};

// "PLTE": red, green, blue per entry. Owns the palette it builds.
class TChunkPLTE : public TChunk {
public:
    explicit TChunkPLTE(TChunkList& owner) : TChunkPLTE(owner, TChunkClass::Of<TChunkPLTE>()) {}
    // Lets the image drop the palette first when it is still using it.
    ~TChunkPLTE() override;
    TChunkPLTE(const TChunkPLTE&) = delete;
    TChunkPLTE& operator=(const TChunkPLTE&) = delete;

    const platform::PaletteHandle& PaletteHandle() const { return paletteHandle_; }
    // The palette of the data, through the gamma table, widened to 16 entries at bit depth 2.
    const platform::PaletteHandle& BuildPalette();

private:
    platform::PaletteHandle paletteHandle_;

protected:
    // For classes derived from this one, which name themselves.
    TChunkPLTE(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {}
};

using GammaTableType = std::array<uint8_t, 256>;

// The gamma table for a stored gAMA value (80-bit arithmetic, halves to
// even). A free function so that a test can check it against values.
GammaTableType ComputeGammaTable(uint32_t gamma);

// "gAMA": the image gamma times 100000, preset to 1.
class TChunkGAMA : public TChunk {
public:
    explicit TChunkGAMA(TChunkList& owner) : TChunkGAMA(owner, TChunkClass::Of<TChunkGAMA>()) {}

    uint32_t Gamma() const;
    void SetGamma(uint32_t value);
    // All zero until AfterLoad. Made from the value AfterLoad found when it is first asked for:
    // only the first gamma chunk of an image is ever consulted, so a stream of many costs one
    // table.
    const GammaTableType& GammaTable() const;

    void AfterLoad() override;
    void AssignChunk(const TChunk& source) override;

private:
    mutable GammaTableType gammaTable_{};
    mutable std::optional<uint32_t> pendingGamma_;  // AfterLoad has run; the table is not made

protected:
    // For classes derived from this one, which name themselves.
    TChunkGAMA(TChunkList& owner, TChunkClass ownClass);
};

// "tRNS": for a truecolour image the transparent colour's three 16-bit samples.
class TChunkTRNS : public TChunk {
public:
    explicit TChunkTRNS(TChunkList& owner) : TChunkTRNS(owner, TChunkClass::Of<TChunkTRNS>()) {}
    // True when the data holds the six bytes of a truecolour transparent colour.
    bool HasTransparentRGB() const { return Data().Length() >= 6; }
    // The transparent colour reduced to 8 bits per sample like the image's samples.
    platform::Color TransparentRGB() const;

protected:
    // For classes derived from this one, which name themselves.
    TChunkTRNS(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {}
};

// "tEXt": kept, never interpreted; preset to two zero bytes.
class TChunkTEXT : public TChunk {
public:
    explicit TChunkTEXT(TChunkList& owner) : TChunkTEXT(owner, TChunkClass::Of<TChunkTEXT>()) {}

protected:
    // For classes derived from this one, which name themselves.
    TChunkTEXT(TChunkList& owner, TChunkClass ownClass);
};

// "IEND": reading it ends the chunk sequence.
class TChunkIEND : public TChunk {
public:
    explicit TChunkIEND(TChunkList& owner) : TChunkIEND(owner, TChunkClass::Of<TChunkIEND>()) {}

protected:
    // For classes derived from this one, which name themselves.
    TChunkIEND(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {}
};

}  // namespace png
