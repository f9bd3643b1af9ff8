#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What an image to decode looks like. Colour types are the PNG ones: 2 truecolour,
// 3 palette, 6 truecolour with alpha; every sample has 8 bits.
struct ImageShape {
    std::string name;
    int width = 0;
    int height = 0;
    int colourType = 2;
    bool interlaced = false;
    // Every row Paeth-filtered, instead of the filter libpng's writer picks for each row.
    bool paethRows = false;
};

// A PNG file made in memory, with what the decoders need to know about it.
struct TestImage {
    ImageShape shape;
    std::vector<uint8_t> png;
    // The zlib stream: every IDAT chunk's data, concatenated.
    std::vector<uint8_t> imageData;
    // Filter byte plus one full row of samples.
    size_t scanlineBytes = 0;
    // Bytes per pixel of the decoded bitmap: 3 (blue, green, red) or 1 (palette index).
    int outputPixelBytes = 0;

    size_t OutputRowBytes() const { return static_cast<size_t>(shape.width) * outputPixelBytes; }
};

// The images the benchmark decodes: photo-like truecolour, palette, truecolour with alpha,
// Adam7 truecolour, and truecolour with only Paeth rows.
std::vector<ImageShape> BenchmarkImageShapes();

// Every IDAT chunk's data of a PNG file, concatenated.
std::vector<uint8_t> ConcatenatedImageData(const std::vector<uint8_t>& file);

// Encodes a deterministic photo-like picture (smooth gradients plus noise) with libpng's
// default writer, which picks each row's filter adaptively as ordinary encoders do (or, for
// paethRows, with Paeth on every row).
TestImage MakeTestImage(const ImageShape& shape);
