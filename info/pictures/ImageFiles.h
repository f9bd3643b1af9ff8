#pragma once

#include <string>

#include "Raster.h"

namespace pictures {

// Both throw std::runtime_error when the file cannot be written.
void WriteJpeg(const Image& image, const std::string& path, int quality);
// With the image's alpha channel.
void WritePng(const Image& image, const std::string& path);

}  // namespace pictures
