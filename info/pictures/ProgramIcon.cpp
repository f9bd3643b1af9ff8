#include <cmath>

#include "Racing.h"
#include "Scenes.h"

namespace pictures {
namespace {

constexpr int kSize = 256;
constexpr Vec2 kCentre{128, 134};
constexpr float kRx = 86, kRy = 64;  // of the track's centre line
constexpr float kHalfWidth = 17;
constexpr float kCarScale = 2.6f;

Colour Shade(Vec2 p) {
    const float tile = BoxDistance(p - Vec2{128, 128}, 124, 124, 44);
    Colour colour = Mix(kGrass * 1.15f, kGrass * 0.7f, p.y / kSize);

    const Vec2 q = p - kCentre;
    const float across = EllipseDistance(q, kRx, kRy);
    const float along = std::atan2(q.y / kRy, q.x / kRx) * (kRx + kRy) / 2;
    colour = Paint(colour, Kerb(along / 1.6f), std::abs(across) - kHalfWidth - 5);
    Colour road = Asphalt(p * 0.5f);
    // The start and finish line, chequered, at the bottom of the track.
    if (std::abs(q.x) < 5 && q.y > 0) {
        const bool white =
            (int(std::floor((q.x + 5) / 5)) + int(std::floor((across + 20) / 5))) % 2 == 0;
        road = white ? kKerbWhite : Colour{0.05f, 0.05f, 0.05f};
    }
    colour = Paint(colour, road, std::abs(across) - kHalfWidth);

    // A car on the top straight, driving to the left.
    colour = PaintCar(colour, p, {{150, kCentre.y - kRy}, 3.14159265f, kKerbRed, kCarScale});
    colour.a = Coverage(tile);
    return colour;
}

}  // namespace

Image ProgramIcon() {
    Image image(kSize, kSize);
    image.Shade(Shade);
    return image;
}

}  // namespace pictures
