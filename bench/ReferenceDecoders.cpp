/*
 * Gives the yardsticks for our reader: the same in-memory PNG decoded by libpng and by libspng,
 * and its image data merely inflated by zlib. Both decoders fill a buffer from AllocatePixels and
 * end with the same row layout and channel order, so their results can be compared byte for byte.
 * Errors the libraries report go to Fail, which aborts, so the functions have no failure result
 * for callers to check.
 */
#include "bench/ReferenceDecoders.h"

#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* library, const char* message) {
    std::fprintf(stderr, "%s: %s\n", library, message);
    std::abort();
}

Pixels AllocatePixels(const TestImage& image) {
    Pixels pixels;
    pixels.rowBytes = image.OutputRowBytes();
    pixels.height = image.shape.height;
    // The bytes start out uninitialised, which spares the decoders' timings a clearing pass; a
    // decoder has to write every one of them.
    pixels.bytes = std::make_unique_for_overwrite<uint8_t[]>(pixels.rowBytes * pixels.height);
    return pixels;
}

// A cursor over bytes it doesn't own; the image has to outlive the decode.
struct MemoryReader {
    const uint8_t* next;
    size_t left;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // libpng wants exactly length bytes or an error. png_error doesn't return, so the copy never
    // runs short.
    if (length > reader->left) png_error(png, "read past the end");
    std::memcpy(out, reader->next, length);
    reader->next += length;
    reader->left -= length;
}

void CheckSpng(int status) {
    if (status != 0) Fail("libspng", spng_strerror(status));
}

}  // namespace

Pixels DecodeWithLibpng(const TestImage& image) {
    Pixels pixels = AllocatePixels(image);
    std::vector<png_bytep> rows(pixels.height);
    for (int y = 0; y < pixels.height; ++y) rows[y] = pixels.bytes.get() + y * pixels.rowBytes;

    MemoryReader reader{image.png.data(), image.png.size()};
    // libpng's error handler must not return. Fail aborts, so no setjmp is needed here.
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp, png_const_charp message) { Fail("libpng", message); }, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    // The transforms have to be requested before png_read_update_info, which works out the row
    // layout that png_read_image then writes.
    png_set_bgr(png);
    png_set_strip_alpha(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

Pixels DecodeWithSpng(const TestImage& image) {
    Pixels pixels = AllocatePixels(image);
    const bool indexed = image.shape.colourType == 3;
    spng_ctx* context = spng_ctx_new(0);
    CheckSpng(spng_set_png_buffer(context, image.png.data(), image.png.size()));
    const size_t size = pixels.rowBytes * pixels.height;
    CheckSpng(spng_decode_image(context, pixels.bytes.get(), size,
                                indexed ? SPNG_FMT_PNG : SPNG_FMT_RGB8, 0));
    spng_ctx_free(context);
    // Rows carry no padding, so one loop can run across row ends: it swaps bytes 0 and 2, then 3
    // and 5, and so on. Palette indices have no channels to swap.
    if (!indexed)
        for (size_t i = 0; i < size; i += 3) std::swap(pixels.bytes[i], pixels.bytes[i + 2]);
    return pixels;
}

size_t InflateImageData(const TestImage& image) {
    std::vector<uint8_t> scanline(image.scanlineBytes);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) Fail("zlib", "inflateInit");
    stream.next_in = const_cast<Bytef*>(image.imageData.data());
    stream.avail_in = static_cast<uInt>(image.imageData.size());
    size_t inflated = 0;
    int status = Z_OK;
    // Z_OK means there is more to do. Data cut short ends the loop too, since inflate returns
    // Z_BUF_ERROR once it can make no progress, and the check below then fails.
    while (status == Z_OK) {
        stream.next_out = scanline.data();
        stream.avail_out = static_cast<uInt>(scanline.size());
        status = inflate(&stream, Z_NO_FLUSH);
        inflated += scanline.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) Fail("zlib", "the image data does not inflate");
    return inflated;
}
