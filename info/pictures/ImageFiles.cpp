/*
 * Writes a rendered image to disk in three forms: a JPEG through libjpeg, a PNG whose chunks are
 * put together by hand around zlib's compression, and bare RGBA bytes. All three take their pixels
 * through one row converter, so the PNG and the raw file hold the same byte values for the same
 * image. The PNG is built whole in memory before its file is opened, while the other two go out
 * row by row.
 */
#include "ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace pictures {
namespace {

// Clamped before scaling, so a channel outside 0 to 1 saturates instead of wrapping round in the
// byte. 0.5 gives 127.5, which lround takes to 128.
uint8_t Byte(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// Rows of bytes, channels red, green, blue and, when asked for, alpha.
std::vector<uint8_t> Row(const Image& image, int y, bool alpha) {
    std::vector<uint8_t> row;
    for (int x = 0; x < image.Width(); ++x) {
        const Colour& c = image.At(x, y);
        row.insert(row.end(), {Byte(c.r), Byte(c.g), Byte(c.b)});
        if (alpha) row.push_back(Byte(c.a));
    }
    return row;
}

// Most significant byte first, as PNG stores its integers: 256 becomes 0, 0, 1, 0.
void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The CRC covers the type and the data, not the length.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    AppendU32(out, uint32_t(data.size()));
    // An offset, not a pointer: the insertions below may move the buffer.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendU32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(out.size() - typeAt))));
}

}  // namespace

// Alpha is dropped, not blended: a transparent pixel appears in its full colour.
void WriteJpeg(const Image& image, const std::string& path, int quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);  // a failure ends this build tool with libjpeg's message
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = JDIMENSION(image.Width());
    encoder.image_height = JDIMENSION(image.Height());
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    // Picks its settings from the input colour space, so that is set before, and resets the
    // compression settings, so the quality is set after.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    for (int y = 0; y < image.Height(); ++y) {
        std::vector<uint8_t> row = Row(image, y, false);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::fclose(file);
}

void WritePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> header;
    AppendU32(header, uint32_t(image.Width()));
    AppendU32(header, uint32_t(image.Height()));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filters, no interlace

    std::vector<uint8_t> raw;
    for (int y = 0; y < image.Height(); ++y) {
        // Each row carries this byte in front of its pixels, so a 2 x 2 image makes 2 * (1 + 8) =
        // 18 raw bytes.
        raw.push_back(0);  // filter type None
        const std::vector<uint8_t> row = Row(image, y, true);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // Goes into compress2 as the room available, enough for the worst case, and comes back as the
    // length used, to which the buffer is then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress " + path);
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

void WriteRgba(const Image& image, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    for (int y = 0; y < image.Height(); ++y) {
        const std::vector<uint8_t> row = Row(image, y, true);
        file.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace pictures
