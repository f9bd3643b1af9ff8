#pragma once

#include "Raster.h"

// What the race screenshot and the program icon have in common.
namespace pictures {

inline constexpr Colour kGrass{0.30f, 0.55f, 0.22f};
inline constexpr Colour kKerbRed{0.85f, 0.12f, 0.10f};
inline constexpr Colour kKerbWhite{0.95f, 0.95f, 0.93f};

// Asphalt with a fine grain.
Colour Asphalt(Vec2 p);

// Red and white kerb stripes, along the kerb's length.
Colour Kerb(float along);

// A car seen from above, 20 long and 10 wide at scale 1, where it drives towards heading
// (radians, y down).
struct Car {
    Vec2 position;
    float heading;
    Colour body;
    float scale = 1;
};

// Paints the car with its soft shadow, cast towards the lower right.
Colour PaintCar(Colour base, Vec2 p, const Car& car);

}  // namespace pictures
