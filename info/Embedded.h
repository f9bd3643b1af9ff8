#pragma once

#include <span>

// Files that the build stores in the program as data; none is read from disk at run time.
namespace info::embedded {

extern const std::span<const unsigned char> HelpText;            // help.txt
extern const std::span<const unsigned char> RaceScreenshotJpeg;  // 320 x 240
extern const std::span<const unsigned char> AuthorPortraitJpeg;  // 848 x 1026
extern const std::span<const unsigned char> ProgramIconRgba;     // 256 x 256, red green blue alpha

}  // namespace info::embedded
