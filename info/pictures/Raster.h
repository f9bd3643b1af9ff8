#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// A tiny toolkit for drawing pictures from code: every pixel is shaded by a function of its
// position, shapes are signed distances (negative inside) and their edges are smoothed over
// one pixel, so no supersampling is needed.
namespace pictures {

struct Vec2 {
    float x = 0;
    float y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
// a turned by angle radians (y points down, so positive turns clockwise on screen).
inline Vec2 Rotated(Vec2 a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// Red, green and blue from 0 to 1, and how opaque (1 = fully).
struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

inline Colour operator*(Colour c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
inline Colour Mix(Colour from, Colour to, float amount) {
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
}

inline float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// How much of the pixel a shape covers, from its signed distance at the pixel's centre.
inline float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Paints colour over base where a shape at the given distance covers the pixel.
inline Colour Paint(Colour base, Colour colour, float distance) {
    return Mix(base, colour, Coverage(distance) * colour.a);
}

inline float CircleDistance(Vec2 p, Vec2 centre, float radius) {
    return Length(p - centre) - radius;
}

// A box of half size (hx, hy) centred at the origin, its corners rounded by radius.
inline float BoxDistance(Vec2 p, float hx, float hy, float radius = 0) {
    const Vec2 q{std::abs(p.x) - hx + radius, std::abs(p.y) - hy + radius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// An ellipse centred at the origin; close to the true distance near its edge, which is where
// it matters.
inline float EllipseDistance(Vec2 p, float rx, float ry) {
    const float k = Length({p.x / rx, p.y / ry});
    const float gradient = Length({p.x / (rx * rx), p.y / (ry * ry)}) / std::max(k, 1e-6f);
    return (k - 1) / std::max(gradient, 1e-6f);
}

inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    return Length(p - (a + ab * t));
}

// Smooth noise from 0 to 1 with features about one unit apart; the same everywhere it is asked.
float Noise(Vec2 p);
// A different value from 0 to 1 for every whole-numbered point.
float Hash(int x, int y);

class Image {
public:
    Image(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Colour& At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

    // Sets every pixel to shade(its centre).
    void Shade(const std::function<Colour(Vec2)>& shade);

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// The image drawn at a smaller size: each pixel is the average of the pixels it covers, weighted
// by how opaque they are, so that a transparent surround does not darken the edges.
Image Reduced(const Image& image, int width, int height);

}  // namespace pictures
