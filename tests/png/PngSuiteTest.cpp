// The whole PngSuite: every valid image matches an independent reference decoded with libpng
// and converted the way the reader converts (alpha dropped, 16-bit samples to their high byte,
// greys as indices into the ramp, palette images as indices, truecolour as blue, green, red,
// gamma applied as the reader does); every x*.png fails cleanly with the expected class.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "png/PNGImage.h"
#include "png/PNGZLIB.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace pngtest;
using platform::PixelFormat;

const std::filesystem::path kSuite = PNGSUITE_DIR;

std::vector<std::string> SuiteFiles(bool broken) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && (name[0] == 'x') == broken)
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The reader's gamma table, written again here from its formula: 80-bit arithmetic,
// halves to even. An all-zero table when the gamma chunk stands after the image data (its
// table is not built yet when the image is decoded); the identity without a gamma chunk.
std::vector<int> ExpectedGamma(const Bytes& file) {
    std::vector<int> table(256);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = i;
    bool seenData = false;
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 |
                                uint32_t(file[at + 2]) << 8 | file[at + 3];
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        if (type == "IDAT") seenData = true;
        if (type == "gAMA") {
            if (seenData) return std::vector<int>(256, 0);
            uint32_t g = 0;
            for (size_t k = 0; k < 4 && k < length; ++k) g = g << 8 | file[at + 8 + k];
            if (length < 4) g = 1;  // the preset value 1 stays
            const long double gamma = g == 0 ? 0.00001L : (long double)g;
            const long double e = 1.0L / (gamma / 100000.0L * 2.2L);
            for (int i = 0; i < 256; ++i) {
                const long double p = i == 0 ? 0.0L : expl(e * logl((long double)i / 255.0L));
                table[size_t(i)] = int(nearbyintl(p * 255.0L));
            }
            return table;
        }
        at += 12 + length;
    }
    return table;
}

struct Reference {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<std::vector<uint8_t>> rows;  // libpng's rows, deinterlaced, untransformed
    std::vector<png_color> palette;
    bool hasTrns = false;
    png_color_16 trnsColor{};
};

Reference ReadWithLibpng(const std::filesystem::path& path) {
    Reference ref;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path.string());
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    ref.width = png_get_image_width(png, info);
    ref.height = png_get_image_height(png, info);
    ref.bitDepth = png_get_bit_depth(png, info);
    ref.colorType = png_get_color_type(png, info);
    png_bytepp rows = png_get_rows(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (uint32_t y = 0; y < ref.height; ++y) ref.rows.emplace_back(rows[y], rows[y] + rowBytes);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0)
        ref.palette.assign(palette, palette + count);
    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColor = nullptr;
    if (png_get_tRNS(png, info, &trnsAlpha, &trnsCount, &trnsColor) != 0 &&
        ref.colorType == PNG_COLOR_TYPE_RGB) {
        ref.hasTrns = true;
        ref.trnsColor = *trnsColor;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ref;
}

// Sample c of pixel x, reduced to 8 bits the reader's way (packed samples as their value).
int Sample(const Reference& ref, uint32_t y, uint32_t x, int channel, int channels) {
    const std::vector<uint8_t>& row = ref.rows[y];
    if (ref.bitDepth < 8) {
        const size_t bit = size_t(x) * size_t(ref.bitDepth);
        return (row[bit / 8] >> (8 - ref.bitDepth - int(bit % 8))) & ((1 << ref.bitDepth) - 1);
    }
    const size_t bytes = size_t(ref.bitDepth / 8);
    return row[(size_t(x) * size_t(channels) + size_t(channel)) * bytes];
}

class PngSuiteValid : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteValid, MatchesTheLibpngReference) {
    const std::filesystem::path path = kSuite / (GetParam() + ".png");
    const Reference ref = ReadWithLibpng(path);
    const std::vector<int> gamma = ExpectedGamma(ReadFile(path));
    const auto corrected = [&gamma](int v) { return uint8_t(gamma[size_t(v)]); };

    TPNGImage image;
    image.LoadFromFile(path.string());
    ASSERT_EQ(image.Width(), int(ref.width));
    ASSERT_EQ(image.Height(), int(ref.height));

    const bool grey = ref.colorType == 0 || ref.colorType == 4;
    const bool indexed = grey || ref.colorType == 3;
    if (indexed) {
        const PixelFormat format = ref.bitDepth == 1   ? PixelFormat::pf1bit
                                   : ref.bitDepth <= 4 ? PixelFormat::pf4bit
                                                       : PixelFormat::pf8bit;
        ASSERT_EQ(image.GetPixelFormat(), format);
        ASSERT_NE(image.GetPalette(), nullptr);
        // The palette: the grey ramp or the palette chunk's entries, through the gamma table,
        // repeated to 16 entries at bit depth 2.
        std::vector<platform::PaletteEntry> expected;
        if (grey) {
            // The standard's grey levels: a sample of depth d is v / (2^d - 1) of full white,
            // which at 1, 2, 4 and 8 bits is a whole step of 255, 85, 17 and 1.
            const int n = ref.bitDepth == 16 ? 256 : 1 << ref.bitDepth;
            const int step = ref.bitDepth == 1   ? 255
                             : ref.bitDepth == 2 ? 85
                             : ref.bitDepth == 4 ? 17
                                                 : 1;
            for (int i = 0; i < n; ++i) {
                const uint8_t level = corrected(i * step);
                expected.push_back({level, level, level, platform::PC_NOCOLLAPSE});
            }
        } else {
            for (const png_color& c : ref.palette)
                expected.push_back({corrected(c.red), corrected(c.green), corrected(c.blue), 0});
        }
        if (ref.bitDepth == 2 && expected.size() < 16) {
            expected.resize(4);
            std::vector<platform::PaletteEntry> widened;
            for (size_t k = 0; k < 16; ++k) widened.push_back(expected[k % 4]);
            expected = widened;
        }
        ASSERT_EQ(image.GetPalette()->Entries(), expected);
        const int channels = ref.colorType == 4 ? 2 : 1;
        for (uint32_t y = 0; y < ref.height; ++y)
            for (uint32_t x = 0; x < ref.width; ++x) {
                const int v = Sample(ref, y, x, 0, channels);
                const int index = ref.bitDepth == 2 ? 5 * v : v;
                ASSERT_EQ(image.PixelIndexAt(int(x), int(y)), index) << x << ',' << y;
                ASSERT_EQ(image.PixelColor(int(x), int(y)),
                          image.GetPalette()->ColorAt(size_t(index)));
            }
    } else {
        ASSERT_EQ(image.GetPixelFormat(), PixelFormat::pf24bit);
        const int channels = ref.colorType == 6 ? 4 : 3;
        for (uint32_t y = 0; y < ref.height; ++y)
            for (uint32_t x = 0; x < ref.width; ++x) {
                const platform::Color expected =
                    platform::RGB(corrected(Sample(ref, y, x, 0, channels)),
                                  corrected(Sample(ref, y, x, 1, channels)),
                                  corrected(Sample(ref, y, x, 2, channels)));
                ASSERT_EQ(image.PixelColor(int(x), int(y)), expected) << x << ',' << y;
            }
    }

    // Transparency: only truecolour takes a transparent colour, without gamma.
    EXPECT_EQ(image.Transparent, ref.hasTrns);
    if (ref.hasTrns) {
        const auto reduce = [&ref](uint16_t v) {
            return uint8_t(ref.bitDepth == 16 ? v >> 8 : v & 0xFF);
        };
        EXPECT_EQ(image.TransparentColor,
                  platform::RGB(reduce(ref.trnsColor.red), reduce(ref.trnsColor.green),
                                reduce(ref.trnsColor.blue)));
    }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteValid, ::testing::ValuesIn(SuiteFiles(false)),
                         [](const auto& info) { return info.param; });

// What each broken file of the suite is, and the failure the reader gives it.
// clang-format off
const std::map<std::string, std::string> kBrokenFiles = {
    {"xc1n0g08", "Could not read the image because it has an unknown color type."},  // colour type 1
    {"xc9n2c08", "Could not read the image because it has an unknown color type."},  // colour type 9
    {"xcrn0g04", "Invalid Portable Graphics Network image, it has an invalid file header."},  // CR added
    {"xcsn0g01", "Can't read the PNG image, it has corrupted data. "},                        // IDAT CRC
    // Bit depths 0, 3 and 99 follow the formulas: the scanlines fall apart on a filter type.
    {"xd0n2c08", "The image could not be loaded because it uses an unknown set of filter types."},
    {"xd3n2c08", "The image could not be loaded because it uses an unknown set of filter types."},
    {"xd9n2c08", "The image could not be loaded because it uses an unknown set of filter types."},
    {"xdtn0g01", "The current image being loaded has no data and could not be loaded."},   // no IDAT
    {"xhdn0g08", "Can't read the PNG image, it has corrupted data. "},                      // IHDR CRC
    {"xlfn0g04", "Invalid Portable Graphics Network image, it has an invalid file header."},  // LF added
    {"xs1n0g01", "Invalid Portable Graphics Network image, it has an invalid file header."},
    {"xs2n0g01", "Invalid Portable Graphics Network image, it has an invalid file header."},
    {"xs4n0g01", "Invalid Portable Graphics Network image, it has an invalid file header."},
    {"xs7n0g01", "Invalid Portable Graphics Network image, it has an invalid file header."},
};
// clang-format on

class PngSuiteBroken : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteBroken, FailsCleanlyWithTheExpectedClass) {
    const auto expected = kBrokenFiles.find(GetParam());
    ASSERT_NE(expected, kBrokenFiles.end()) << "no expectation for " << GetParam();
    TPNGImage image;
    EXPECT_TRUE(RaisesPng([&] { image.LoadFromFile((kSuite / (GetParam() + ".png")).string()); },
                          expected->second));
    // The image stays usable: it loads a valid file afterwards.
    image.LoadFromFile((kSuite / "basn0g08.png").string());
    EXPECT_EQ(image.Width(), 32);
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteBroken, ::testing::ValuesIn(SuiteFiles(true)),
                         [](const auto& info) { return info.param; });

TEST(PngSuite, HoldsTheWholeSuite) {
    EXPECT_EQ(SuiteFiles(false).size(), 161u);
    EXPECT_EQ(SuiteFiles(true).size(), kBrokenFiles.size());
}

}  // namespace
