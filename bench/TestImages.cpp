/*
 * Builds the benchmark's PNG files in memory. MakeTestImage has Encode synthesise the rows from
 * tabulated waves plus seeded noise and run them through libpng's writer, whose output callback
 * appends to a byte vector. The finished file is then walked chunk by chunk to pull out the
 * compressed image data, and the sizes a decoder needs are worked out from the shape. Nothing is
 * shared between calls, so an image depends on its shape alone.
 */
#include "bench/TestImages.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libpng requires that an error handler never returns. Aborting here means Encode needs no setjmp.
[[noreturn]] void Fail(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng: %s\n", message);
    std::abort();
}

// The io pointer is the vector Encode registered with png_set_write_fn, so it must outlive the
// writing.
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

int SamplesPerPixel(int colourType) { return colourType == 2 ? 3 : colourType == 6 ? 4 : 1; }

// PNG stores integers with the high byte first: 00 00 01 0D reads as 269. Each byte is widened
// before its shift so that the top one does not move into an int's sign bit.
uint32_t ReadU32BE(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A fixed xorshift generator, so every run decodes the very same bytes.
class Noise {
public:
    // Returns a value from -amplitude to amplitude: for 6, the remainder by 13 is 0 to 12, less 6.
    // The state must never be zero, since the shifts and xors would then yield zero for ever.
    int Next(int amplitude) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % (2 * amplitude + 1)) - amplitude;
    }

private:
    uint32_t state_ = 2463534242u;
};

// Broad gradients and soft waves give the filters something to predict; the noise keeps
// deflate from doing much better than it does on a photograph. The waves are tabulated by
// column, row and diagonal, so that making the images stays quick even under valgrind.
class PhotoField {
public:
    PhotoField(int width, int height) {
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < width; ++x) across_[c].push_back(std::sin(x * 0.0031 + c));
            for (int y = 0; y < height; ++y) down_[c].push_back(std::cos(y * 0.0023 - c * 0.7));
            // Sample looks up x + 2 * y, at most width + 2 * height - 3, so this length covers
            // every pixel.
            for (int d = 0; d < width + 2 * height; ++d)
                diagonal_[c].push_back(std::sin(d * 0.0107 + c * 1.3));
        }
    }

    // The waves stay between 18 and 238, and noise of up to 6 widens that to 12 to 244, so the
    // clamp would only act with stronger noise or waves.
    uint8_t Sample(int x, int y, int channel, Noise& noise) const {
        const double smooth =
            128 + 70 * across_[channel][x] * down_[channel][y] + 40 * diagonal_[channel][x + 2 * y];
        return static_cast<uint8_t>(std::clamp(static_cast<int>(smooth) + noise.Next(6), 0, 255));
    }

private:
    std::array<std::vector<double>, 3> across_, down_, diagonal_;
};

std::vector<std::vector<uint8_t>> PhotoRows(const ImageShape& shape, int samplesPerPixel) {
    const PhotoField field(shape.width, shape.height);
    Noise noise;
    std::vector<std::vector<uint8_t>> rows(
        shape.height, std::vector<uint8_t>(size_t(shape.width) * samplesPerPixel));
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            uint8_t* pixel = &rows[y][size_t(x) * samplesPerPixel];
            // Rounding down to a multiple of 4 and adding 0 to 2 gives indices of at most 246,
            // inside the 256-entry palette. The row has one byte per pixel here, so the
            // three-channel loop below must be skipped.
            if (shape.colourType == 3) {
                // A quantised photo: indices follow one smooth channel, with a little dither.
                pixel[0] = field.Sample(x, y, 0, noise) / 4 * 4 + (noise.Next(1) + 1);
                continue;
            }
            for (int c = 0; c < 3; ++c) pixel[c] = field.Sample(x, y, c, noise);
            // Alpha falls along the diagonal: at 1000 x 500 it runs from 255 in the first pixel to
            // 1 in the last.
            if (shape.colourType == 6)
                pixel[3] = static_cast<uint8_t>(255 - (x + y) * 255 / (shape.width + shape.height));
        }
    return rows;
}

// Every entry fits a byte; the last one is 255, 128, 145.
std::vector<png_color> GreyishPalette() {
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i / 2),
                      static_cast<png_byte>(i / 3 + 60)};
    return palette;
}

std::vector<uint8_t> Encode(const ImageShape& shape) {
    std::vector<std::vector<uint8_t>> rows = PhotoRows(shape, SamplesPerPixel(shape.colourType));
    std::vector<png_bytep> rowPointers;
    rowPointers.reserve(rows.size());
    // These pointers reach into rows, which must keep its buffers until png_write_png has run.
    for (auto& row : rows) rowPointers.push_back(row.data());

    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, Append, nullptr);
    // The header comes before the palette because png_set_PLTE checks the palette against the
    // colour type and depth set here.
    png_set_IHDR(png, info, shape.width, shape.height, 8, shape.colourType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (shape.paethRows) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    const std::vector<png_color> palette = GreyishPalette();
    if (shape.colourType == 3)
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Rows are handed over whole even for Adam7; png_write_png splits them into the passes.
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

}  // namespace

std::vector<ImageShape> BenchmarkImageShapes() {
    return {
        {"photo_rgb_2000x2000", 2000, 2000, 2, false},
        {"palette_2000x2000", 2000, 2000, 3, false},
        {"photo_rgba_1000x500", 1000, 500, 6, false},
        {"adam7_rgb_2000x2000", 2000, 2000, 2, true},
        {"paeth_rgb_2000x2000", 2000, 2000, 2, false, true},
    };
}

std::vector<uint8_t> ConcatenatedImageData(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> data;
    // Starts behind the 8-byte signature. Each chunk adds 12 bytes to its data: length, type and
    // checksum. The header chunk with its 13 bytes thus leads from 8 to 33.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = ReadU32BE(&file[at]);
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0)
            data.insert(data.end(), file.begin() + long(at + 8),
                        file.begin() + long(at + 8 + length));
        at += 12 + length;
    }
    return data;
}

TestImage MakeTestImage(const ImageShape& shape) {
    TestImage image;
    image.shape = shape;
    image.png = Encode(shape);
    image.imageData = ConcatenatedImageData(image.png);
    // For 2000 truecolour pixels this is 6001, for palette 2001.
    image.scanlineBytes = 1 + static_cast<size_t>(shape.width) * SamplesPerPixel(shape.colourType);
    image.outputPixelBytes = shape.colourType == 3 ? 1 : 3;
    return image;
}
