#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file shaped to make a reader work far more than its size suggests: many chunks,
// scanlines without pixels, rows without scanlines, floods of one chunk type.
struct HostileImage {
    std::string name;
    std::vector<uint8_t> png;
};

// Every hostile shape the benchmark times, made in memory (a few seconds: one of them inflates
// to 500 MB).
std::vector<HostileImage> HostileImages();
