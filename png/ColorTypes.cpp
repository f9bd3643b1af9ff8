/*
 * Answers from one constant table how each PNG colour type is stored at each bit depth. FactsOf
 * picks the row for a colour type, and the row's methods then give scanline size, filter distance,
 * bitmap format and conversion. A depth the row lacks gets a computed or neutral answer instead of
 * an error. Palettes for 2-bit images are stretched here as well, to suit their 4-bit bitmaps.
 */
#include "png/ColorTypes.h"

#include <array>

namespace png {

namespace {

using platform::PixelFormat;
using enum Conversion;

using Depths = std::array<DepthFacts, 5>;

// Grey and palette samples: packed below 8 bits, one byte per pixel at 8 and 16 bits.
// distanceAt16: 2 for grey; 1 for palette indices, whose 16 bits the standard does not allow.
constexpr Depths SingleSampleDepths(uint8_t distanceAt16) {
    return {{{1, 1, PixelFormat::pf1bit, Packed},
             {2, 1, PixelFormat::pf4bit, Packed},
             {4, 1, PixelFormat::pf4bit, Packed},
             {8, 1, PixelFormat::pf8bit, Index},
             {16, distanceAt16, PixelFormat::pf8bit, Index}}};
}

constexpr Depths TruecolorDepths(uint8_t samples) {
    // Fills two of the five places; the others keep depth 0, which AtDepth passes over.
    return {{{8, samples, PixelFormat::pf24bit, Color},
             {16, uint8_t(2 * samples), PixelFormat::pf24bit, Color}}};
}

// Grey with alpha has its bitmap format and grey ramp at every standard depth, but pixels only at
// 8 and 16 bits.
constexpr Depths kGreyAlphaDepths = {{{1, 0, PixelFormat::pf1bit, None},
                                      {2, 0, PixelFormat::pf4bit, None},
                                      {4, 1, PixelFormat::pf4bit, None},
                                      {8, 2, PixelFormat::pf8bit, Index},
                                      {16, 4, PixelFormat::pf8bit, Index}}};

constexpr ColorTypeFacts kColorTypes[] = {
    {0, 1, true, PaletteSource::GreyRamp, SingleSampleDepths(2)},
    {2, 3, false, PaletteSource::None, TruecolorDepths(3)},
    {3, 1, true, PaletteSource::PaletteChunk, SingleSampleDepths(1)},
    {4, 2, false, PaletteSource::GreyRamp, kGreyAlphaDepths},
    {6, 4, false, PaletteSource::None, TruecolorDepths(4)},
};

}  // namespace

// Null for a code without a row, such as 1 or 5. The rows are static, so the pointer stays valid.
const ColorTypeFacts* FactsOf(uint8_t colorType) {
    for (const ColorTypeFacts& facts : kColorTypes)
        if (facts.colorType == colorType) return &facts;
    return nullptr;
}

const DepthFacts* ColorTypeFacts::AtDepth(uint8_t bitDepth) const {
    // Testing for 0 keeps a header still at its zero preset from matching an unfilled place.
    for (const DepthFacts& depth : depths)
        if (depth.bitDepth != 0 && depth.bitDepth == bitDepth) return &depth;
    return nullptr;
}

uint64_t ColorTypeFacts::ScanlineBytes(uint8_t bitDepth, uint64_t width) const {
    const uint64_t bits = samples * width * bitDepth;
    // Packed rows round up to a whole byte: 9 pixels at depth 1 take 2 bytes. The row's filter
    // byte is not counted.
    return packed ? (bits + 7) / 8 : bits / 8;
}

size_t ColorTypeFacts::FilterDistance(uint8_t bitDepth) const {
    const DepthFacts* depth = AtDepth(bitDepth);
    if (depth != nullptr) return depth->filterDistance;
    // Rounds down for unlisted depths: truecolour at depth 4 gives 3 * 4 / 8 = 1, at depth 2 it
    // gives 0.
    return packed ? 1 : samples * size_t{bitDepth} / 8;
}

PixelFormat ColorTypeFacts::Format(uint8_t bitDepth, PixelFormat current) const {
    const DepthFacts* depth = AtDepth(bitDepth);
    return depth != nullptr ? depth->format : current;
}

Conversion ColorTypeFacts::ConversionAt(uint8_t bitDepth) const {
    const DepthFacts* depth = AtDepth(bitDepth);
    return depth != nullptr ? depth->conversion : None;
}

std::vector<platform::PaletteEntry> WidenedTwoBitPalette(
    std::vector<platform::PaletteEntry> entries) {
    if (entries.size() >= 16) return entries;
    // Short palettes are padded to four entries and those of 5 to 15 cut to four. Repeating them
    // makes only an index's low two bits count: 13 shows colour 1.
    entries.resize(4);
    std::vector<platform::PaletteEntry> widened(16);
    for (size_t k = 0; k < 16; ++k) widened[k] = entries[k % 4];
    return widened;
}

}  // namespace png
