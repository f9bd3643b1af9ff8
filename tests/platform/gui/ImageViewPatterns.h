#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Bitmap.h"

// Generated pictures for the image view's tests: noise, so that a pixel taken from the wrong
// column or row shows, in any format, with part of it in a transparent colour.
namespace viewtest {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

inline constexpr PixelFormat kFormats[] = {PixelFormat::pf1bit, PixelFormat::pf4bit,
                                           PixelFormat::pf8bit, PixelFormat::pf24bit};

inline Color RandomColor(std::mt19937& random) {
    return platform::RGB(uint8_t(random()), uint8_t(random()), uint8_t(random()));
}

// A palette of 2 to 256 random colours, or none (the depth's default).
inline platform::PaletteHandle RandomPalette(std::mt19937& random) {
    if (random() % 4 == 0) return nullptr;
    std::vector<platform::PaletteEntry> entries(2 + random() % 255);
    for (platform::PaletteEntry& entry : entries)
        entry = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
    return std::make_shared<platform::Palette>(std::move(entries));
}

// Noise in format with its own palette; about transparentShare of the pixels in the colour that
// is then marked transparent (none when the share is 0).
inline Bitmap RandomPicture(std::mt19937& random, PixelFormat format, int width, int height,
                            double transparentShare = 0) {
    Bitmap picture;
    picture.SetPixelFormat(format);
    if (format != PixelFormat::pf24bit) picture.SetPalette(RandomPalette(random));
    picture.SetSize(width, height);
    const int indexes =
        std::min<int>(1 << BitsPerPixel(format), int(picture.EffectivePalette().Entries().size()));
    const uint8_t transparentIndex = 0;
    const Color transparent = format == PixelFormat::pf24bit
                                  ? RandomColor(random)
                                  : picture.EffectivePalette().ColorAt(transparentIndex);
    std::bernoulli_distribution seeThrough(transparentShare);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool through = seeThrough(random);
            if (format == PixelFormat::pf24bit)
                picture.SetPixelColor(x, y, through ? transparent : RandomColor(random));
            else
                picture.SetPixelIndex(x, y,
                                      through ? transparentIndex : uint8_t(random() % indexes));
        }
    picture.Transparent = transparentShare > 0;
    picture.TransparentColor = transparent;
    return picture;
}

}  // namespace viewtest
