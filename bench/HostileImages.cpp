#include "bench/HostileImages.h"

#include <zlib.h>

#include <algorithm>

#include "bench/TestImages.h"
#include "tests/support/PngBuilder.h"

namespace {

using pngtest::Bytes;
using pngtest::Chunk;
using pngtest::Concat;
using pngtest::Ihdr;
using pngtest::kSignature;

// A zlib stream of count zero bytes, made without holding them all.
Bytes CompressedZeros(uint64_t count) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const Bytes zeros(1 << 20, 0);
    Bytes out;
    Bytes piece(1 << 16);
    int flush = Z_NO_FLUSH;
    do {
        const uint64_t take = std::min<uint64_t>(count, zeros.size());
        count -= take;
        flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<uint8_t*>(zeros.data());
        stream.avail_in = static_cast<uInt>(take);
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            out.insert(out.end(), piece.data(), piece.data() + piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// An 8 x 8 greyscale image with the chunks between its header and its image data.
Bytes SmallImageWith(const Bytes& between) {
    return pngtest::SimplePng(Ihdr(8, 8, 8, 0), Bytes(size_t{8} * 9, 0), between);
}

Bytes Repeated(const Bytes& part, size_t times) {
    Bytes out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The image data of a photo cut into IDAT chunks of at most piece bytes.
Bytes CutImageData(const Bytes& data, size_t piece) {
    Bytes out;
    for (size_t at = 0; at < data.size(); at += piece) {
        const Bytes chunk = Chunk(
            "IDAT",
            Bytes(data.begin() + long(at), data.begin() + long(std::min(data.size(), at + piece))));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace

std::vector<HostileImage> HostileImages() {
    const TestImage photo = MakeTestImage({"photo", 200, 150, 2, false});
    const Bytes photoHeader = Ihdr(200, 150, 8, 2);
    std::vector<HostileImage> images;
    // 40,000 text chunks, then the image data cut into 40,000 IDAT chunks.
    images.push_back(
        {"text_then_40000_idats",
         Concat({kSignature, photoHeader, Repeated(Chunk("tEXt", {'k', 0, 'v'}), 40000),
                 CutImageData(photo.imageData, (photo.imageData.size() + 39999) / 40000),
                 pngtest::Iend()})});
    // Width 0, height 2^31 - 1: 500 MB of one-byte scanlines.
    images.push_back(
        {"zero_width_500mb", Concat({kSignature, Ihdr(0, 0x7FFFFFFF, 8, 0),
                                     Chunk("IDAT", CompressedZeros(500000000)), pngtest::Iend()})});
    // Height 0, 80 million pixels a row, Adam7.
    images.push_back(
        {"no_rows_adam7_80m_wide", pngtest::SimplePng(Ihdr(80000000, 0, 8, 2, 1), {})});
    // 1-pixel rows, 2^24 of them: the most scanlines per byte of bitmap.
    images.push_back(
        {"one_pixel_rows_16m", Concat({kSignature, Ihdr(1, 1 << 24, 8, 0),
                                       Chunk("IDAT", CompressedZeros(2 << 24)), pngtest::Iend()})});
    images.push_back({"300000_empty_chunks", SmallImageWith(Repeated(Chunk("tIME"), 300000))});
    images.push_back(
        {"one_byte_idats",
         Concat({kSignature, photoHeader, CutImageData(photo.imageData, 1), pngtest::Iend()})});
    images.push_back({"text_chunk_16mb", SmallImageWith(Chunk("tEXt", Bytes(16 << 20, 'x')))});
    images.push_back(
        {"100000_gamma_chunks", SmallImageWith(Repeated(pngtest::Gama(45455), 100000))});
    images.push_back(
        {"20000_palettes_and_transparencies",
         pngtest::SimplePng(
             Ihdr(8, 8, 8, 3), Bytes(size_t{8} * 9, 0),
             Repeated(Concat({Chunk("PLTE", Bytes(768, 1)), Chunk("tRNS", Bytes(6, 2))}), 20000))});
    return images;
}
