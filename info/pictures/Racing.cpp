/*
 * Surfaces and the car shared by the racing pictures, each computed for a single point. PaintCar
 * moves the point into the car's own frame, so its shapes are written once for any position,
 * heading and scale.
 */
#include "Racing.h"

#include <cmath>

namespace pictures {

Colour Asphalt(Vec2 p) {
    const float grain = 0.9f + 0.1f * Hash(int(p.x), int(p.y)) + 0.06f * (Noise(p * 0.08f) - 0.5f);
    return Colour{0.36f, 0.36f, 0.38f} * grain;
}

// Stripes of 6 units: 0 to 6 is red, 6 to 12 white.
Colour Kerb(float along) { return int(std::floor(along / 6)) % 2 == 0 ? kKerbRed : kKerbWhite; }

Colour PaintCar(Colour base, Vec2 p, const Car& car) {
    const Colour shadow{0, 0, 0, 0.45f};
    const Colour tyre{0.08f, 0.08f, 0.08f};
    const Colour glass{0.12f, 0.16f, 0.22f};
    // In the car's own frame: x forward, one unit one pixel at scale 1.
    const auto local = [&](Vec2 at) {
        return Rotated(at - car.position, -car.heading) * (1 / car.scale);
    };
    const Vec2 q = local(p);
    // The offset is applied before the rotation, so the shadow falls to the lower right whatever
    // the heading.
    const float shadowDistance = BoxDistance(local(p - Vec2{2, 2.5f} * car.scale), 10, 5, 3);
    base = Mix(base, shadow, shadow.a * SmoothStep(2.5f, -1.5f, shadowDistance));
    // Distances come out in car units; multiplying by the scale turns them back into pixels for
    // Paint, here and below.
    for (float x : {-6.0f, 6.0f})
        for (float y : {-5.0f, 5.0f})
            base = Paint(base, tyre, BoxDistance(q - Vec2{x, y}, 2.5f, 1.3f, 0.6f) * car.scale);
    // Lighter along the roof's middle, as if the sun caught it.
    const Colour paint = Mix(car.body * 0.75f, car.body, SmoothStep(4.6f, 0.5f, std::abs(q.y)));
    base = Paint(base, paint, BoxDistance(q, 10, 4.6f, 2.8f) * car.scale);
    base = Paint(base, glass, BoxDistance(q - Vec2{2.6f, 0}, 1.6f, 3.4f, 0.8f) * car.scale);
    base = Paint(base, glass, BoxDistance(q - Vec2{-5.2f, 0}, 1.0f, 3.0f, 0.6f) * car.scale);
    for (float y : {-2.8f, 2.8f})
        base = Paint(base, Colour{1, 1, 0.8f},
                     BoxDistance(q - Vec2{9.2f, y}, 0.6f, 1.0f, 0.3f) * car.scale);
    return base;
}

}  // namespace pictures
