#pragma once

#include "Raster.h"

namespace pictures {

// A 320 x 240 screenshot of an online race: cars on a track seen from above, with the game's
// lap display and map.
Image RaceScreenshot();

// An 848 x 1026 head-and-shoulders portrait of the author.
Image AuthorPortrait();

// The program icon: a track with a car on it, 256 x 256, transparent around its rounded square.
// Smaller sizes are reduced from it.
Image ProgramIcon();

}  // namespace pictures
