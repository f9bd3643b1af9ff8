/*
 * Supplies the noise and the pixel loop behind the pictures: Noise blends the Hash values of the
 * four whole-numbered points around a position, and Image::Shade calls one function per pixel, row
 * by row.
 */
#include "Raster.h"

#include <cstdint>

namespace pictures {

float Hash(int x, int y) {
    // Unsigned arithmetic wraps around, so negative coordinates are fine too.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / 4294967295.0f;
}

float Noise(Vec2 p) {
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    const float fx = SmoothStep(0, 1, p.x - float(x)), fy = SmoothStep(0, 1, p.y - float(y));
    const float top = Hash(x, y) + (Hash(x + 1, y) - Hash(x, y)) * fx;
    const float bottom = Hash(x, y + 1) + (Hash(x + 1, y + 1) - Hash(x, y + 1)) * fx;
    return top + (bottom - top) * fy;
}

void Image::Shade(const std::function<Colour(Vec2)>& shade) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[size_t(y) * width_ + x] = shade({x + 0.5f, y + 0.5f});
}

}  // namespace pictures
