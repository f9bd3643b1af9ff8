#pragma once

#include <QImage>

#include "platform/core/Bitmap.h"

namespace platform {

// A QImage with the bitmap's pixels, for painting and screenshots.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace platform
