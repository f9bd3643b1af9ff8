/*
 * Supplies repeatable noise, the loop that shades an image pixel by pixel, and the reduction to a
 * smaller size. Noise blends hashed values of the surrounding grid points, and the reduction runs
 * through the same shading loop that draws a picture, with the area average as its shading
 * function.
 */
#include "Raster.h"

#include <algorithm>
#include <cstdint>

namespace pictures {

// Unsigned arithmetic wraps by definition, so negative coordinates work too; the division brings
// the result to 0 to 1.
float Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / 4294967295.0f;
}

float Noise(Vec2 p) {
    // floor, not a plain cast, which would round towards zero: -0.5 belongs to cell -1, at
    // fraction 0.5.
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

Image Reduced(const Image& image, int width, int height) {
    // Need not be whole: from 256 to 48 it is 5.33, so the first pixel takes columns 0 to 4 fully
    // and a third of column 5.
    const float scaleX = float(image.Width()) / float(width);
    const float scaleY = float(image.Height()) / float(height);
    Image reduced(width, height);
    reduced.Shade([&](Vec2 centre) {
        // The area of the image under this pixel, and the share of each image pixel in it.
        const float left = (centre.x - 0.5f) * scaleX, right = left + scaleX;
        const float top = (centre.y - 0.5f) * scaleY, bottom = top + scaleY;
        Colour sum{0, 0, 0, 0};
        // Rounding can push the right edge slightly past the image; the limit keeps the index
        // inside.
        const int endX = std::min(image.Width(), int(std::ceil(right)));
        const int endY = std::min(image.Height(), int(std::ceil(bottom)));
        for (int y = int(top); y < endY; ++y) {
            const float shareY = std::min(bottom, float(y + 1)) - std::max(top, float(y));
            for (int x = int(left); x < endX; ++x) {
                const float share =
                    shareY * (std::min(right, float(x + 1)) - std::max(left, float(x)));
                const Colour& pixel = image.At(x, y);
                const float weight = share * pixel.a;
                sum = {sum.r + pixel.r * weight, sum.g + pixel.g * weight, sum.b + pixel.b * weight,
                       sum.a + weight};
            }
        }
        // Nothing opaque lies under this pixel, and dividing by the sum would be a division by
        // zero.
        if (sum.a <= 0) return Colour{0, 0, 0, 0};
        // Colour is divided by the opacity gathered, alpha by the whole area: half opaque red and
        // half transparent gives pure red at alpha 0.5.
        return Colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (scaleX * scaleY)};
    });
    return reduced;
}

}  // namespace pictures
