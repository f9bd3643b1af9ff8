// Samples into bitmap rows: unpacking packed samples, and truecolour rows and Adam7 pass rows
// writing exactly their pixels.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "png/ColorTypes.h"
#include "png/Convert.h"
#include "png/Filters.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;

// --- UnpackSamples ---------------------------------------------------------------------------

struct UnpackCase {
    const char* name;
    Bytes source;
    Bytes destination;  // before
    size_t count;
    uint8_t mask;
    int sourceBits, destinationBits;
    Bytes expected;
};

class UnpackSamplesTable : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackSamplesTable, MovesSamplesIntoPixels) {
    const UnpackCase& c = GetParam();
    Bytes destination = c.destination;
    UnpackSamples(c.source.data(), destination.data(), c.count, c.mask, c.sourceBits,
                  c.destinationBits);
    EXPECT_EQ(destination, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, UnpackSamplesTable,
    ::testing::Values(
        // 2-bit samples 0, 1, 2, 3 become 4-bit pixels 0, 5, 10, 15.
        UnpackCase{"TwoToFour", {0b00011011}, {0, 0}, 4, 0xFF, 2, 4, {0x05, 0xAF}},
        UnpackCase{"TwoToFourOddCount", {0b11100000}, {0x00, 0x77}, 3, 0xFF, 2, 4, {0xFA, 0x07}},
        UnpackCase{"OneToOne", {0b10110001}, {0}, 8, 0xFF, 1, 1, {0b10110001}},
        UnpackCase{"FourToFour", {0x9C, 0x30}, {0, 0}, 3, 0xFF, 4, 4, {0x9C, 0x30}},
        // Pass 1 (mask 0x08) of a 16-wide 1-bit row: columns 4 and 12; other bits stay.
        UnpackCase{"OneToOneMasked",
                   {0b11000000},
                   {0b01010101, 0},
                   16,
                   0x08,
                   1,
                   1,
                   {0b01011101, 0b00001000}},
        // Pass 5 (mask 0x55) of a 4-bit row: odd columns only.
        UnpackCase{"FourToFourMasked", {0xAB}, {0x12, 0x34}, 4, 0x55, 4, 4, {0x1A, 0x3B}},
        UnpackCase{"TwoToFourMasked", {0b11010000}, {0x88, 0x88}, 4, 0xAA, 2, 4, {0xF8, 0x58}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Row conversion ------------------------------------------------------------------------------

// Truecolour rows of every width up to 40 (the shuffle's four-pixel steps and their tails): the
// pixels as blue, green, red, and not a byte written past the row's pixels.
TEST(RowConverter, TruecolourRowsWriteExactlyTheirPixels) {
    std::mt19937 random(5);
    GammaTableType gamma;
    for (size_t i = 0; i < 256; ++i) gamma[i] = uint8_t(255 - i);
    const GammaTableType* tables[] = {nullptr, &gamma};
    for (uint8_t colorType : {2, 6})
        for (uint8_t bitDepth : {8, 16})
            for (const GammaTableType* table : tables)
                for (uint32_t width = 1; width <= 40; ++width) {
                    const size_t pixelBytes = (colorType == 2 ? 3 : 4) * bitDepth / 8;
                    Bytes row(width * pixelBytes);
                    for (uint8_t& b : row) b = uint8_t(random());
                    Bytes bitmapRow(3 * width + 32, 0xEE);
                    RowConverter(*FactsOf(colorType), bitDepth, width, table)
                        .Row(bitmapRow.data(), row.data(), row.size());
                    const size_t sample = bitDepth / 8;
                    for (size_t k = 0; k < width; ++k) {
                        const auto corrected = [&](size_t s) {
                            const uint8_t v = row[k * pixelBytes + s * sample];
                            return table ? (*table)[v] : v;
                        };
                        ASSERT_EQ(bitmapRow[3 * k], corrected(2)) << width << ' ' << k;
                        ASSERT_EQ(bitmapRow[3 * k + 1], corrected(1));
                        ASSERT_EQ(bitmapRow[3 * k + 2], corrected(0));
                    }
                    for (size_t i = size_t{3} * width; i < bitmapRow.size(); ++i)
                        ASSERT_EQ(bitmapRow[i], 0xEE) << width;
                }
}

// Truecolour pass rows at every column step and first column, widths up to 40: the pass's
// columns get the pixels, every other byte of the row (other passes' columns, and past the
// row's pixels) stays as it was.
TEST(RowConverter, TruecolourPassRowsWriteExactlyTheirColumns) {
    std::mt19937 random(6);
    for (uint8_t colorType : {2, 6})
        for (int pass = 0; pass < 7; ++pass)
            for (uint32_t width = 1; width <= 40; ++width) {
                const Adam7Pass& p = kAdam7Passes[pass];
                const uint32_t passWidth = PassWidth(p, width);
                const size_t pixelBytes = colorType == 2 ? 3 : 4;
                Bytes row(passWidth * pixelBytes);
                for (uint8_t& b : row) b = uint8_t(random());
                Bytes before(3 * width + 32);
                for (uint8_t& b : before) b = uint8_t(random());
                Bytes bitmapRow = before;
                RowConverter(*FactsOf(colorType), 8, width, nullptr)
                    .PassRow(bitmapRow.data(), row.data(), pass, row.size(), p.ColumnStep,
                             p.FirstColumn);
                Bytes expected = before;
                for (size_t k = 0; k < passWidth; ++k)
                    for (size_t s = 0; s < 3; ++s)
                        expected[3 * (p.FirstColumn + k * p.ColumnStep) + s] =
                            row[k * pixelBytes + 2 - s];
                ASSERT_EQ(bitmapRow, expected) << int(colorType) << ' ' << pass << ' ' << width;
            }
}

}  // namespace
