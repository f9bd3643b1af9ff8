#include "png/ColorTypes.h"

namespace png {

namespace {

using platform::PixelFormat;
using enum Conversion;

// Grey and palette images below 8 bits are packed; grey with alpha has its bitmap format and
// ramp at every standard depth, but pixels only at 8 and 16 bits.
constexpr ColorTypeFacts kColorTypes[] = {
    {0,
     1,
     true,
     PaletteSource::GreyRamp,
     {{1, 1, PixelFormat::pf1bit, Packed},
      {2, 1, PixelFormat::pf4bit, Packed},
      {4, 1, PixelFormat::pf4bit, Packed},
      {8, 1, PixelFormat::pf8bit, Index},
      {16, 2, PixelFormat::pf8bit, Index}}},
    {2,
     3,
     false,
     PaletteSource::None,
     {{8, 3, PixelFormat::pf24bit, Color}, {16, 6, PixelFormat::pf24bit, Color}}},
    {3,
     1,
     true,
     PaletteSource::PaletteChunk,
     {{1, 1, PixelFormat::pf1bit, Packed},
      {2, 1, PixelFormat::pf4bit, Packed},
      {4, 1, PixelFormat::pf4bit, Packed},
      {8, 1, PixelFormat::pf8bit, Index},
      {16, 1, PixelFormat::pf8bit, Index}}},
    {4,
     2,
     false,
     PaletteSource::GreyRamp,
     {{1, 0, PixelFormat::pf1bit, None},
      {2, 0, PixelFormat::pf4bit, None},
      {4, 1, PixelFormat::pf4bit, None},
      {8, 2, PixelFormat::pf8bit, Index},
      {16, 4, PixelFormat::pf8bit, Index}}},
    {6,
     4,
     false,
     PaletteSource::None,
     {{8, 4, PixelFormat::pf24bit, Color}, {16, 8, PixelFormat::pf24bit, Color}}},
};

}  // namespace

const ColorTypeFacts* FactsOf(uint8_t colorType) {
    for (const ColorTypeFacts& facts : kColorTypes)
        if (facts.colorType == colorType) return &facts;
    return nullptr;
}

const DepthFacts* ColorTypeFacts::AtDepth(uint8_t bitDepth) const {
    for (const DepthFacts& depth : depths)
        if (depth.bitDepth != 0 && depth.bitDepth == bitDepth) return &depth;
    return nullptr;
}

uint64_t ColorTypeFacts::ScanlineBytes(uint8_t bitDepth, uint64_t width) const {
    const uint64_t bits = samples * width * bitDepth;
    return packed ? (bits + 7) / 8 : bits / 8;
}

size_t ColorTypeFacts::FilterDistance(uint8_t bitDepth) const {
    const DepthFacts* depth = AtDepth(bitDepth);
    if (depth != nullptr) return depth->filterDistance;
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

}  // namespace png
