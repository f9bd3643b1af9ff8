#pragma once

#include "bench/TestImages.h"
#include "platform/core/Stream.h"
#include "png/PNGImage.h"

// The image's file in a memory stream, made once and read again from its start on every load.
inline platform::MemoryStream StreamOf(const TestImage& image) {
    platform::MemoryStream stream;
    stream.WriteBuffer(image.png.data(), image.png.size());
    return stream;
}

inline void LoadWithOurs(platform::MemoryStream& stream, png::TPNGImage& image) {
    stream.SetPosition(0);
    image.LoadFromStream(stream);
}
