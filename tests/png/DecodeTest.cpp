// Decoding the image data into the bitmap: inflating, Adam7, every colour type and depth, short
// data, the decoder's failures and its size limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "png/ChunkClasses.h"
#include "png/ColorTypes.h"
#include "png/Convert.h"
#include "png/Filters.h"
#include "png/ImageData.h"
#include "png/PNGImage.h"
#include "png/PNGZLIB.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;
using platform::PixelFormat;
using platform::RGB;

// --- Decoding images ---------------------------------------------------------------------------

Bytes Decode(TPNGImage& image, const Bytes& png) {
    Load(image, png);
    Bytes pixels;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const platform::Color c = image.PixelColor(x, y);
            pixels.insert(pixels.end(),
                          {platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)});
        }
    return pixels;
}

TEST(Decode, OneByOneInterlacedGreyInflatesToTwoBytes) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(1, 1, 8, 0, 1), {0, 123}));
    EXPECT_EQ(image.Width(), 1);
    EXPECT_EQ(image.PixelIndexAt(0, 0), 123);
}

// Adam7 at width 3: pass 1 (first column 4) has no columns, pass 3 is one pixel wide.
TEST(Decode, InterlacedThreePixelsWide) {
    // Passes of a 3 x 1 8-bit grey image: 0 holds column 0; 3 holds column 2; 5 holds column 1.
    const Bytes raw = {0, 10, /*pass 3*/ 0, 30, /*pass 5*/ 0, 20};
    TPNGImage image;
    Load(image, SimplePng(Ihdr(3, 1, 8, 0, 1), raw));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 10);
    EXPECT_EQ(image.PixelIndexAt(1, 0), 20);
    EXPECT_EQ(image.PixelIndexAt(2, 0), 30);
}

// Every pass starts with a zero prior row: Up in each pass's first scanline keeps the bytes.
TEST(Decode, InterlacedPassesStartWithAZeroPriorRow) {
    // 2 x 2: pass 0 (0,0); pass 5 (1,0); pass 6 row 1: (0,1), (1,1).
    const Bytes raw = {2, 1, 2, 2, 2, 3, 4};
    TPNGImage image;
    Load(image, SimplePng(Ihdr(2, 2, 8, 0, 1), raw));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 1);
    EXPECT_EQ(image.PixelIndexAt(1, 0), 2);
    EXPECT_EQ(image.PixelIndexAt(0, 1), 3);
    EXPECT_EQ(image.PixelIndexAt(1, 1), 4);
}

TEST(Decode, TwoBitGreyBecomesFourBitPixelsAndASixteenEntryRamp) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(4, 1, 2, 0), {0, 0b00011011}));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf4bit);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.PixelIndexAt(x, 0), 5 * x);
    const auto& entries = image.GetPalette()->Entries();
    ASSERT_EQ(entries.size(), 16u);
    const uint8_t greys[] = {0, 85, 170, 255};
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(entries[k], (platform::PaletteEntry{greys[k % 4], greys[k % 4], greys[k % 4],
                                                      platform::PC_NOCOLLAPSE}));
}

struct RampCase {
    uint8_t bitDepth;
    PixelFormat format;
    size_t entries;
    uint8_t step;
};

TEST(Decode, GreyRampsPerBitDepth) {
    const RampCase cases[] = {{1, PixelFormat::pf1bit, 2, 255},
                              {4, PixelFormat::pf4bit, 16, 17},
                              {8, PixelFormat::pf8bit, 256, 1},
                              {16, PixelFormat::pf8bit, 256, 1}};
    for (const RampCase& c : cases) {
        TPNGImage image;
        Load(image, SimplePng(Ihdr(1, 1, c.bitDepth, 0), Bytes(1 + (c.bitDepth + 7) / 8, 0)));
        EXPECT_EQ(image.GetPixelFormat(), c.format) << int(c.bitDepth);
        const auto& entries = image.GetPalette()->Entries();
        ASSERT_EQ(entries.size(), c.entries);
        for (size_t i = 0; i < c.entries; ++i) EXPECT_EQ(entries[i].Red, uint8_t(i * c.step));
    }
}

TEST(Decode, SixteenBitGreySampleBecomesItsHighByte) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(1, 1, 16, 0), {0, 0x12, 0xAB}));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 0x12);
    EXPECT_EQ(image.PixelColor(0, 0), RGB(18, 18, 18));
}

// Outside the standard, but decoded as always: one-byte filter distance, each pixel the first
// byte of its two.
TEST(Decode, SixteenBitPaletteIndicesUnfilterByteByByte) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(2, 1, 16, 3), {1, 1, 2, 3, 4}, Chunk("PLTE", Bytes(3 * 8, 0))));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf8bit);
    EXPECT_EQ(image.PixelIndexAt(0, 0), 1);  // Sub: 1, 2+1, 3+3, 4+6
    EXPECT_EQ(image.PixelIndexAt(1, 0), 6);
}

TEST(Decode, SixteenBitTruecolourBecomesBlueGreenRedHighBytes) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(1, 1, 16, 2), {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);
    const uint8_t* row = image.ScanLine(0);
    EXPECT_EQ(row[0], 0x9A);
    EXPECT_EQ(row[1], 0x56);
    EXPECT_EQ(row[2], 0x12);
}

TEST(Decode, AlphaHasNoEffect) {
    const Bytes rgb = {0, 1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 11, 12};
    const Bytes rgba = {0, 1, 2, 3, 99, 4, 5, 6, 42, 1, 7, 8, 9, 0, 10, 11, 12, 1};
    TPNGImage a, b;
    EXPECT_EQ(Decode(a, SimplePng(Ihdr(2, 2, 8, 2), rgb)),
              Decode(b, SimplePng(Ihdr(2, 2, 8, 6), rgba)));
    // Greyscale with alpha keeps the grey.
    TPNGImage grey;
    Load(grey, SimplePng(Ihdr(2, 1, 8, 4), {0, 7, 255, 9, 0}));
    EXPECT_EQ(grey.PixelIndexAt(0, 0), 7);
    EXPECT_EQ(grey.PixelIndexAt(1, 0), 9);
    Load(grey, SimplePng(Ihdr(1, 1, 16, 4), {0, 0xAB, 0xCD, 0xEF, 0x01}));
    EXPECT_EQ(grey.PixelIndexAt(0, 0), 0xAB);
    TPNGImage rgba16;
    Load(rgba16, SimplePng(Ihdr(1, 1, 16, 6), {0, 1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_EQ(rgba16.PixelColor(0, 0), RGB(1, 2, 3));
}

TEST(Decode, GammaCorrectsTheRampOfGreyAndThePixelsOfTruecolour) {
    TPNGImage grey;
    Load(grey, SimplePng(Ihdr(1, 1, 8, 0), {0, 128}, Gama(100000)));
    EXPECT_EQ(grey.PixelIndexAt(0, 0), 128);
    EXPECT_EQ(grey.PixelColor(0, 0), RGB(186, 186, 186));
    TPNGImage colour;
    Load(colour, SimplePng(Ihdr(1, 1, 8, 2), {0, 128, 1, 16}, Gama(100000)));
    EXPECT_EQ(colour.PixelColor(0, 0), RGB(186, 21, 72));
}

TEST(Decode, PaletteIndicesAreWrittenAsTheyCome) {
    TPNGImage image;
    const Bytes palette = Chunk("PLTE", {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    Load(image, SimplePng(Ihdr(4, 1, 8, 3), {0, 3, 2, 1, 0}, palette));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf8bit);
    EXPECT_EQ(image.PixelIndexAt(0, 0), 3);
    EXPECT_EQ(image.PixelColor(1, 0), RGB(0, 255, 0));
    Load(image, SimplePng(Ihdr(3, 1, 4, 3), {0, 0x12, 0x30}, palette));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf4bit);
    EXPECT_EQ(image.PixelColor(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.PixelColor(2, 0), RGB(0, 0, 255));
    Load(image, SimplePng(Ihdr(9, 1, 1, 3), {0, 0b10000000, 0b10000000}, palette));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf1bit);
    EXPECT_EQ(image.PixelIndexAt(0, 0), 1);
    EXPECT_EQ(image.PixelIndexAt(8, 0), 1);
    EXPECT_EQ(image.PixelIndexAt(7, 0), 0);
}

// A 5 x 3 truecolour image filtered with every filter type, for the split test.
Bytes SmallTruecolour(uint8_t interlace = 0) {
    Bytes raw;
    if (interlace == 0) {
        for (int y = 0; y < 3; ++y) {
            raw.push_back(uint8_t(y + 1));
            for (int i = 0; i < 15; ++i) raw.push_back(uint8_t(i * 7 + y * 31));
        }
    } else {
        for (int i = 0; i < 200; ++i) raw.push_back(uint8_t(i % 5 == 0 ? 4 : i * 13));
    }
    return raw;
}

// An image whose compressed stream is split over image-data chunks at any byte position decodes
// to the same bitmap as with one chunk.
TEST(Decode, ImageDataSplitAtEveryBytePositionDecodesTheSame) {
    const Bytes raw = SmallTruecolour();
    const Bytes compressed = Compress(raw);
    TPNGImage whole;
    const Bytes expected = Decode(whole, SimplePng(Ihdr(5, 3, 8, 2), raw));
    for (size_t split = 0; split <= compressed.size(); ++split) {
        const Bytes first(compressed.begin(), compressed.begin() + long(split));
        const Bytes second(compressed.begin() + long(split), compressed.end());
        TPNGImage image;
        EXPECT_EQ(Decode(image, Concat({kSignature, Ihdr(5, 3, 8, 2), Chunk("IDAT", first),
                                        Chunk("IDAT", second), Iend()})),
                  expected)
            << split;
    }
    // And one chunk per byte.
    Bytes bytewise = Concat({kSignature, Ihdr(5, 3, 8, 2)});
    for (uint8_t b : compressed) bytewise = Concat({bytewise, Chunk("IDAT", {b})});
    TPNGImage image;
    EXPECT_EQ(Decode(image, Concat({bytewise, Iend()})), expected);
}

// Interlaced 8 x 8: passes in the raw stream, compared with a hand-made deinterlace.
TEST(Decode, InterlacedGreyMatchesTheSameImageWithoutInterlace) {
    uint8_t pixel[8][8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixel[y][x] = uint8_t(y * 8 + x);
    Bytes interlaced;
    for (const Adam7Pass& pass : kAdam7Passes)
        for (uint32_t y = pass.FirstRow; y < 8; y += pass.RowStep) {
            interlaced.push_back(0);
            for (uint32_t x = pass.FirstColumn; x < 8; x += pass.ColumnStep)
                interlaced.push_back(pixel[y][x]);
        }
    Bytes plain;
    for (const auto& row : pixel) {
        plain.push_back(0);
        plain.insert(plain.end(), row, row + 8);
    }
    TPNGImage a, b;
    EXPECT_EQ(Decode(a, SimplePng(Ihdr(8, 8, 8, 0, 1), interlaced)),
              Decode(b, SimplePng(Ihdr(8, 8, 8, 0), plain)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(a.PixelIndexAt(x, y), pixel[y][x]);
}

TEST(Decode, CompressionAndFilterMethodAreNotConsulted) {
    const Bytes raw = {0, 1, 2, 3};
    TPNGImage image;
    Load(image,
         Concat({kSignature, Chunk("IHDR", IhdrData(1, 1, 8, 2, 0, 7, 9)), Idat(raw), Iend()}));
    EXPECT_EQ(image.PixelColor(0, 0), RGB(1, 2, 3));
}

// --- The decoder's failures ----------------------------------------------------------------------

TEST(Decode, ColourType5FailsBeforeTheBitmapIsTouched) {
    TPNGImage image;
    EXPECT_TRUE(RaisesPng([&] { Load(image, SimplePng(Ihdr(4, 4, 8, 5), Bytes(20, 0))); },
                          "Could not read the image because it has an unknown color type."));
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
}

TEST(Decode, InterlaceMethod2FailsAfterTheBitmapIsSized) {
    TPNGImage image;
    EXPECT_TRUE(RaisesPng([&] { Load(image, SimplePng(Ihdr(4, 3, 8, 0, 2), Bytes(15, 0))); },
                          "The image has an unknown interlace method."));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf8bit);
}

TEST(Decode, PaletteImageWithoutPaletteFailsAfterThePixelFormatIsSet) {
    TPNGImage image;
    ASSERT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);
    EXPECT_TRUE(RaisesPng([&] { Load(image, SimplePng(Ihdr(2, 2, 4, 3), Bytes(4, 0))); },
                          "The current image requeries a palette but it is not avaliable."));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf4bit);
    EXPECT_EQ(image.Width(), 0);
}

TEST(Decode, FilterType5InRow2FailsAfterRows0And1AreWritten) {
    const Bytes raw = {0, 1, 2, 0, 3, 4, 5, 5, 6, 0, 7, 8};
    TPNGImage image;
    EXPECT_TRUE(RaisesPng([&] { Load(image, SimplePng(Ihdr(2, 4, 8, 0), raw)); }, kUnknownFilter));
    EXPECT_EQ(image.PixelIndexAt(1, 0), 2);
    EXPECT_EQ(image.PixelIndexAt(0, 1), 3);
    EXPECT_EQ(image.PixelColor(0, 2), RGB(255, 255, 255));  // untouched: the new area is white
}

TEST(Decode, DamagedDeflateBlockFailsWithZlibsDataError) {
    Bytes compressed = Compress(SmallTruecolour());
    compressed[2] = 0xFF;  // first byte of the deflate data: an invalid block type
    TPNGImage image;
    EXPECT_TRUE(Raises<EZDecompressionError>(
        [&] {
            Load(image, Concat({kSignature, Ihdr(5, 3, 8, 2), Chunk("IDAT", compressed), Iend()}));
        },
        "data error"));
    Bytes badHeader = Compress(SmallTruecolour());
    badHeader[0] = 0x79;  // not deflate
    EXPECT_TRUE(Raises<EZDecompressionError>(
        [&] {
            Load(image, Concat({kSignature, Ihdr(5, 3, 8, 2), Chunk("IDAT", badHeader), Iend()}));
        },
        "data error"));
    Bytes badChecksum = Compress(SmallTruecolour());
    badChecksum.back() ^= 1;
    EXPECT_TRUE(Raises<EZDecompressionError>(
        [&] {
            Load(image, Concat({kSignature, Ihdr(5, 3, 8, 2), Chunk("IDAT", badChecksum), Iend()}));
        },
        "data error"));
}

// --- Short data (choices taken) ------------------------------------------------------------------

// Rows that get no data stay as they are (white); the row that got part of its data is decoded.
TEST(Decode, ShortDataLeavesTheRowsWithoutDataAsTheyAre) {
    const Bytes raw = {0, 1, 2, 0, 3};  // row 1 lacks a byte, rows 2 and 3 are missing
    Bytes compressed = Compress(raw);
    // Without its checksum the stream ends without error: the data has run out.
    compressed.resize(compressed.size() - 4);
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(2, 4, 8, 0), Chunk("IDAT", compressed), Iend()}));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 1);
    EXPECT_EQ(image.PixelIndexAt(1, 0), 2);
    EXPECT_EQ(image.PixelIndexAt(0, 1), 3);
    EXPECT_EQ(image.PixelColor(0, 2), RGB(255, 255, 255));
    EXPECT_EQ(image.PixelColor(1, 3), RGB(255, 255, 255));
}

// The rows are written into a bitmap made without pixels, and those without data are made
// white afterwards: every byte, row padding included, is as a new white bitmap has it.
TEST(Decode, RowsWithoutDataAreAsANewWhiteBitmapsByteForByte) {
    struct Case {
        const char* name;
        uint32_t width;
        uint8_t bitDepth, colorType, samples;
        Bytes between;
    };
    const Case cases[] = {
        {"grey 1-bit, padded", 9, 1, 0, 1, {}},
        {"grey 2-bit as 4-bit", 8, 2, 0, 1, {}},
        {"palette, padded", 5, 8, 3, 1, Chunk("PLTE", {0, 0, 0, 255, 255, 255, 9, 8, 7})},
        {"truecolour, padded", 5, 8, 2, 3, {}},
        {"truecolour with alpha, 16-bit", 4, 16, 6, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 0 and 1 of 4 come, all bits set, then the data runs out.
        const size_t rowBytes = (size_t{c.samples} * c.bitDepth * c.width + 7) / 8;
        Bytes raw;
        for (int row = 0; row < 2; ++row) {
            raw.push_back(0);
            raw.insert(raw.end(), rowBytes, 0xFF);
        }
        Bytes compressed = Compress(raw);
        compressed.resize(compressed.size() - 4);  // no checksum: short data, no failure
        TPNGImage image;
        Load(image, Concat({kSignature, Ihdr(c.width, 4, c.bitDepth, c.colorType), c.between,
                            Chunk("IDAT", compressed), Iend()}));

        platform::Bitmap white;
        white.SetPixelFormat(image.GetPixelFormat());
        white.SetPalette(image.GetPalette());
        white.SetSize(image.Width(), image.Height());
        const size_t stride = image.RowStride();
        const size_t pixelBytes =
            (size_t{c.width} * platform::BitsPerPixel(image.GetPixelFormat()) + 7) / 8;
        for (int y = 0; y < 4; ++y) {
            const Bytes row(image.ScanLine(y), image.ScanLine(y) + stride);
            if (y >= 2)
                EXPECT_EQ(row, Bytes(white.ScanLine(y), white.ScanLine(y) + stride)) << y;
            else
                EXPECT_EQ(Bytes(row.begin() + pixelBytes, row.end()), Bytes(stride - pixelBytes, 0))
                    << y;
        }
    }
}

TEST(Decode, EmptyImageDataLeavesEveryRowAsItIs) {
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(3, 2, 8, 2), Chunk("IDAT"), Iend()}));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.PixelColor(2, 1), RGB(255, 255, 255));
}

// A complete zlib stream followed by more bytes: the read ends at the stream's end.
TEST(Decode, InputAfterTheEndOfTheCompressedStreamEndsTheRead) {
    const Bytes compressed = Concat({Compress({0, 9}), Bytes{1, 2, 3, 4, 5}});
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(1, 3, 8, 0), Chunk("IDAT", compressed), Iend()}));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 9);
    EXPECT_EQ(image.PixelColor(0, 1), RGB(255, 255, 255));
}

// A zlib stream that asks for a preset dictionary (not allowed in PNG) delivers nothing.
TEST(Decode, StreamNeedingADictionaryDeliversNoData) {
    // Header 0x78 0xBB: deflate, 32K window, FDICT set, check bits valid; then a dictionary id.
    const Bytes compressed = {0x78, 0xBB, 0, 0, 0, 1, 0x63, 0, 0};
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(2, 1, 8, 0), Chunk("IDAT", compressed), Iend()}));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.PixelColor(1, 0), RGB(255, 255, 255));
}

// A header with a huge height and no data does not make the decoder spin.
TEST(Decode, HugeHeightWithoutDataEndsAtOnce) {
    TPNGImage image;
    Load(image,
         Concat({kSignature, Ihdr(0, INT32_MAX, 8, 0), Chunk("IDAT", Compress({})), Iend()}));
    EXPECT_EQ(image.Height(), INT32_MAX);
    Load(image,
         Concat({kSignature, Ihdr(0, INT32_MAX, 8, 0, 1), Chunk("IDAT", Compress({})), Iend()}));
    EXPECT_EQ(image.Width(), 0);
}

// --- Short rows in batches ----------------------------------------------------------------------

// What decoding 8-bit grey row by row gives: two buffers that swap after every scanline, so a
// scanline that comes in part keeps, after its part, the scanline two rows up.
std::vector<Bytes> DecodedRowByRow(const Bytes& raw, size_t rowBytes, size_t height) {
    const size_t scanlineBytes = rowBytes + 1;
    Bytes current(scanlineBytes), prior(scanlineBytes);
    std::vector<Bytes> rows;
    for (size_t start = 0; rows.size() < height && start < raw.size(); start += scanlineBytes) {
        const size_t got = std::min(scanlineBytes, raw.size() - start);
        std::copy_n(raw.begin() + long(start), got, current.begin());
        if (current[0] > 4) break;
        ReconstructRowScalar(current[0], current.data() + 1, rowBytes, 1, prior.data() + 1);
        rows.emplace_back(current.begin() + 1, current.end());
        std::swap(current, prior);
    }
    return rows;
}

// Short rows are read and decoded many at a time. Over several batches, with every filter type,
// a scanline cut short, data ending at a scanline's end and an unknown filter type, the bitmap
// is what decoding row by row makes of it; 256 bytes and more go row by row.
TEST(Decode, ShortRowsInBatchesDecodeAsRowByRow) {
    std::mt19937 random(7);
    for (const uint32_t width : {1u, 3u, 255u, 256u}) {
        const size_t scanlineBytes = width + 1;
        const uint32_t height = uint32_t(3 * 65536 / scanlineBytes + 5);
        Bytes raw(height * scanlineBytes);
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = uint8_t(i % scanlineBytes == 0 ? random() % 5 : random());
        const size_t late = height - 7;  // a row of the last batch
        Bytes unknownFilter = raw;
        unknownFilter[(height / 2) * scanlineBytes] = 5;
        const struct {
            const char* name;
            Bytes data;
            bool checksum;
        } cases[] = {
            {"whole", raw, true},
            {"cut inside a scanline",
             Bytes(raw.begin(), raw.begin() + long(late * scanlineBytes + width / 2 + 1)), false},
            {"ending at a scanline's end",
             Bytes(raw.begin(), raw.begin() + long(late * scanlineBytes)), false},
            {"unknown filter type", unknownFilter, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            Bytes compressed = Compress(c.data, 1);
            if (!c.checksum) compressed.resize(compressed.size() - 4);  // short data, no failure
            const Bytes png =
                Concat({kSignature, Ihdr(width, height, 8, 0), Chunk("IDAT", compressed), Iend()});
            TPNGImage image;
            const bool failed = RaisesPng([&] { Load(image, png); }, kUnknownFilter);
            const std::vector<Bytes> expected = DecodedRowByRow(c.data, width, height);
            EXPECT_EQ(failed, c.data[(height / 2) * scanlineBytes] == 5);
            for (size_t y = 0; y < expected.size(); ++y)
                ASSERT_EQ(Bytes(image.ScanLine(int(y)), image.ScanLine(int(y)) + width),
                          expected[y])
                    << y;
            if (expected.size() < height) {
                EXPECT_EQ(image.PixelColor(0, int(expected.size())), RGB(255, 255, 255));
            }
        }
    }
}

// --- Scanlines without pixels, images without rows ----------------------------------------------

// The scanlines of a zero-width image are filter bytes alone, checked many at a time: an
// unknown filter type still fails with its message wherever it lies, and a byte past the last
// row is never taken for one.
TEST(Decode, ZeroWidthScanlinesCheckEveryFilterByteAndNoMore) {
    const uint32_t height = 150000;  // more than one block of inflated data
    for (const uint32_t bad : {0u, 1u, 65535u, 65536u, height - 1, height}) {
        Bytes raw(height + 1, 4);
        raw[bad] = 5;
        const Bytes png = Concat({kSignature, Ihdr(0, height, 8, 0), Idat(raw), Iend()});
        TPNGImage image;
        if (bad < height) {
            EXPECT_TRUE(RaisesPng([&] { Load(image, png); }, kUnknownFilter)) << bad;
        } else {
            Load(image, png);
            EXPECT_EQ(image.Height(), int(height));
        }
    }
}

// Before damaged deflate data, a bad filter byte fails as when every scanline was read on its
// own: zlib's look past the last scanline already runs into the wrong checksum, so there zlib's
// failure comes first.
TEST(Decode, ZeroWidthFilterFailureAndZlibFailureComeInTheirOrder) {
    const uint32_t height = 1000;
    const auto load = [&](uint32_t bad) {
        Bytes raw(height, 0);
        raw[bad] = 5;
        Bytes compressed = Compress(raw, 0);  // stored: the bytes as they are
        compressed.back() ^= 1;               // the checksum
        TPNGImage image;
        Load(image, Concat({kSignature, Ihdr(0, height, 8, 0), Chunk("IDAT", compressed), Iend()}));
    };
    EXPECT_TRUE(RaisesPng([&] { load(height - 2); }, kUnknownFilter));
    EXPECT_TRUE(Raises<EZDecompressionError>([&] { load(height - 1); }, "data error"));
}

// Scanlines of pixels without bytes (bit depth 0) in each Adam7 pass with rows: 15 filter bytes
// for 8 x 8, one per scanline of the passes in turn.
TEST(Decode, PassesWithoutRowBytesCheckTheirFilterBytesInTurn) {
    for (const size_t bad : {size_t{0}, size_t{7}, size_t{14}, size_t{15}}) {
        Bytes raw(16, 0);
        raw[bad] = 7;
        const Bytes png = SimplePng(Ihdr(8, 8, 0, 0, 1), raw);
        TPNGImage image;
        if (bad < 15) {
            EXPECT_TRUE(RaisesPng([&] { Load(image, png); }, kUnknownFilter)) << bad;
        } else {
            Load(image, png);
            EXPECT_EQ(image.Width(), 8);
        }
    }
}

// Data that ends early stops a zero-width image without complaint, as it stops any other.
TEST(Decode, ZeroWidthShortDataEndsTheImage) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(0, 100, 8, 2), Bytes(50, 1)));
    EXPECT_EQ(image.Height(), 100);
}

// An image without rows reads nothing and makes no row buffers, however wide its rows would be.
TEST(Decode, ImageWithoutRowsReadsNothing) {
    for (const uint8_t interlace : {0, 1}) {
        TPNGImage image;
        Load(image, SimplePng(Ihdr(80000000, 0, 8, 2, interlace), {5}));
        EXPECT_EQ(image.Width(), 80000000);
        EXPECT_EQ(image.Height(), 0);
        EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);
    }
}

// --- Size limits ---------------------------------------------------------------------------------

const std::string_view kTooLarge =
    "Could not read the image because it is too large to be held in memory.";

struct SizeCase {
    const char* name;
    uint32_t width, height;
    uint8_t bitDepth, colorType;
};

class TooLarge : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TooLarge, FailsBeforeAnythingIsAllocated) {
    const SizeCase& c = GetParam();
    TPNGImage image;
    EXPECT_TRUE(RaisesPng(
        [&] {
            Load(image, Concat({kSignature, Ihdr(c.width, c.height, c.bitDepth, c.colorType),
                                Idat({0}), Iend()}));
        },
        kTooLarge));
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);  // not even prepared
}

INSTANTIATE_TEST_SUITE_P(
    Headers, TooLarge,
    ::testing::Values(SizeCase{"MoreThan2To28Pixels", 16385, 16384, 8, 0},
                      SizeCase{"HugeBoth", 0xFFFFFFFFu, 0xFFFFFFFFu, 8, 2},
                      SizeCase{"WidthAboveInt32", 0x80000000u, 0, 8, 0},
                      SizeCase{"HeightAboveInt32", 0, 0x80000000u, 8, 0},
                      // A 1-pixel-wide bitmap rows are padded to 4 bytes: 2^28 rows take 1 GiB.
                      SizeCase{"PaddedBitmapOf1GiB", 1, 1u << 28, 1, 0},
                      // No rows at all, but a scanline of 2^31 - 1 pixels of 64 bits.
                      SizeCase{"ScanlineTooLong", INT32_MAX, 0, 16, 6},
                      SizeCase{"ScanlineOfBitDepth255", 1u << 24, 1, 255, 6},
                      // Each part fits, together they need 1.8 GiB: a 768 MiB bitmap and two
                      // scanlines of 512 MiB.
                      SizeCase{"BitmapAndScanlinesTogether", 1u << 26, 4, 16, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, LargestAllowedHeaderPassesTheSizeCheck) {
    // Exactly 2^28 pixels of 8 bits (256 MiB); without data the rows stay white.
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(16384, 16384, 8, 0), Chunk("IDAT"), Iend()}));
    EXPECT_EQ(image.Width(), 16384);
    EXPECT_EQ(image.PixelIndexAt(16383, 16383), 255);
}

// --- Headers outside the standard's combinations
// ---------------------------------------------------

TEST(Decode, UnusualCombinationsFollowTheFormulasAndWriteNothing) {
    // Colour type 2 at bit depth 4: rows of (3 * W * 4) / 8 bytes, format unchanged (24 bits).
    TPNGImage image;
    Load(image, SimplePng(Ihdr(2, 1, 4, 2), {0, 0x12, 0x34, 0x56}));
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);
    EXPECT_EQ(image.PixelColor(0, 0), RGB(255, 255, 255));
    // Palette at bit depth 16 converts like greyscale at 16: the high byte.
    Load(image,
         SimplePng(Ihdr(1, 1, 16, 3), {0, 2, 0xFF}, Chunk("PLTE", {0, 0, 0, 1, 1, 1, 9, 8, 7})));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 2);
    EXPECT_EQ(image.PixelColor(0, 0), RGB(9, 8, 7));
    // Greyscale at bit depth 3: no ramp, nothing written.
    Load(image, SimplePng(Ihdr(8, 1, 3, 0), {0, 1, 2, 3}));
    EXPECT_EQ(image.GetPalette(), nullptr);
}

}  // namespace
