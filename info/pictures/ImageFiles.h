#pragma once

#include <string>

#include "Raster.h"

namespace pictures {

// Both throw std::runtime_error when the file cannot be written.
void WriteJpeg(const Image& image, const std::string& path, int quality);
// With the image's alpha channel.
void WritePng(const Image& image, const std::string& path);
// The bytes of the PNG's rows as they are, without a header: red, green, blue and alpha per
// pixel, rows from the top. A program shows them without decoding anything.
void WriteRgba(const Image& image, const std::string& path);

}  // namespace pictures
