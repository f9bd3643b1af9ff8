// Unfiltering: the Paeth predictor, each filter as a table and against the plain formulas for
// every distance and length, Paeth for every triple of bytes, and the filter type check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "png/Filters.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;

// --- Paeth and filters as tables -----------------------------------------------------------------

struct PaethCase {
    uint8_t left, up, upperLeft, expected;
};

TEST(PaethPredictor, Table) {
    const PaethCase cases[] = {
        {5, 5, 3, 5},  // pa and pb tie at 2: left
        {1, 4, 2, 4},  // pb and pc tie at 1, below pa: up
        {0, 0, 0, 0},       {10, 20, 30, 10},     {30, 20, 10, 30},
        {10, 30, 20, 20},   {200, 100, 150, 150},  // pc smallest: upper left
        {255, 255, 0, 255}, {0, 255, 255, 0},     {255, 0, 255, 0},
    };
    for (const PaethCase& c : cases)
        EXPECT_EQ(PaethPredictor(c.left, c.up, c.upperLeft), c.expected)
            << int(c.left) << ' ' << int(c.up) << ' ' << int(c.upperLeft);
}

struct FilterCase {
    const char* name;
    uint8_t filterType;
    size_t distance;
    Bytes row, prior, expected;
};

class ReconstructRowTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ReconstructRowTable, UndoesTheFilter) {
    const FilterCase& c = GetParam();
    Bytes row = c.row;
    ReconstructRow(c.filterType, row.data(), row.size(), c.distance, c.prior.data());
    EXPECT_EQ(row, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ReconstructRowTable,
    ::testing::Values(
        FilterCase{"None", 0, 1, {1, 2, 3}, {9, 9, 9}, {1, 2, 3}},
        FilterCase{"Sub", 1, 1, {1, 2, 3, 250}, {9, 9, 9, 9}, {1, 3, 6, 0}},
        FilterCase{
            "SubDistance3", 1, 3, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 5, 7, 9}},
        // 16-bit greyscale: every byte adds the byte two positions to its left.
        FilterCase{"SubGrey16",
                   1,
                   2,
                   {0x12, 0x34, 1, 1, 2, 2},
                   {0, 0, 0, 0, 0, 0},
                   {0x12, 0x34, 0x13, 0x35, 0x15, 0x37}},
        FilterCase{"Up", 2, 1, {1, 2, 255}, {10, 20, 2}, {11, 22, 1}},
        FilterCase{"UpFirstRow", 2, 3, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
        FilterCase{"Average", 3, 1, {1, 2, 3}, {10, 20, 30}, {6, 15, 25}},
        // left 200 and up 100 add 150: the sum does not wrap before halving.
        FilterCase{"AverageNoWrap", 3, 1, {200, 0}, {0, 100}, {200, 150}},
        // On the first row Average adds half of the left neighbour, truncated.
        FilterCase{"AverageFirstRow", 3, 1, {7, 1, 1}, {0, 0, 0}, {7, 4, 3}},
        FilterCase{"AverageDistance4",
                   3,
                   4,
                   {8, 8, 8, 8, 1, 1, 1, 1},
                   {2, 4, 6, 8, 0, 0, 0, 0},
                   {9, 10, 11, 12, 5, 6, 6, 7}},
        FilterCase{"Paeth", 4, 1, {5, 0, 0}, {3, 5, 4}, {8, 8, 8}},
        // On the first row Paeth acts as Sub.
        FilterCase{"PaethFirstRow", 4, 1, {1, 2, 3}, {0, 0, 0}, {1, 3, 6}},
        FilterCase{"PaethDistance3",
                   4,
                   3,
                   {1, 2, 3, 1, 1, 1},
                   {10, 20, 30, 40, 50, 60},
                   {11, 22, 33, 41, 51, 61}},
        // Distances the fast paths do not cover take the general loop.
        FilterCase{
            "SubDistance5", 1, 5, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 7}},
        FilterCase{
            "PaethDistance5", 4, 5, {1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 2}},
        // A filter distance of 0 (colour type 2 at bit depth 1): left is the byte itself.
        FilterCase{"SubDistance0", 1, 0, {1, 2, 3}, {0, 0, 0}, {2, 4, 6}},
        FilterCase{"EmptyRow", 4, 3, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fast paths (per distance, whole pixels in vector lanes, wide loads) against the filter
// formulas written plainly, for every filter, distance and many row sizes.
Bytes ReconstructPlainly(uint8_t filterType, Bytes row, const Bytes& prior, size_t d) {
    for (size_t i = 0; i < row.size(); ++i) {
        const int left = i >= d ? row[i - d] : 0, up = prior[i],
                  upperLeft = i >= d ? prior[i - d] : 0;
        int add = 0;
        if (filterType == 1) add = left;
        if (filterType == 2) add = up;
        if (filterType == 3) add = (left + up) / 2;
        if (filterType == 4) {
            const int p = left + up - upperLeft, pa = std::abs(p - left), pb = std::abs(p - up),
                      pc = std::abs(p - upperLeft);
            add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upperLeft;
        }
        row[i] = uint8_t(row[i] + add);
    }
    return row;
}

// Both the vector paths and the plain code they stand in for, whatever the processor.
TEST(ReconstructRow, MatchesTheFormulaForEveryFilterDistanceAndLength) {
    using Reconstruction = void (*)(uint8_t, uint8_t*, size_t, size_t, const uint8_t*);
    const std::pair<const char*, Reconstruction> paths[] = {{"vector", ReconstructRow},
                                                            {"scalar", ReconstructRowScalar}};
    std::mt19937 random(11);
    for (const auto& [path, reconstruct] : paths)
        for (size_t d = 0; d <= 9; ++d)
            for (size_t n : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12,  13,  15,
                             16, 17, 18, 19, 20, 21, 24, 31, 32, 33, 48, 100, 6001})
                for (uint8_t filterType = 0; filterType <= 4; ++filterType) {
                    Bytes row(n), prior(n);
                    for (uint8_t& b : row) b = uint8_t(random());
                    for (uint8_t& b : prior) b = uint8_t(random());
                    const Bytes expected = ReconstructPlainly(filterType, row, prior, d);
                    reconstruct(filterType, row.data(), n, d, prior.data());
                    ASSERT_EQ(row, expected) << path << " distance " << d << " length " << n
                                             << " filter " << int(filterType);
                }
}

// Every triple of left, up and upper left, at the distances whose vector path works on whole
// blocks: ties and the far ends of the bytes decide the choice there. The prior row alternates
// two pixels, so each pixel meets up and upper left one way round or the other, while left runs
// through every byte.
TEST(ReconstructRow, PaethMatchesThePredictorForEveryTriple) {
    constexpr size_t kPixels = 2 * 256 + 1;
    for (const size_t d : {size_t{3}, size_t{4}})
        for (int up = 0; up < 256; ++up)
            for (int upperLeft = 0; upperLeft < 256; upperLeft += int(d)) {
                Bytes expected(kPixels * d), prior(kPixels * d), row(kPixels * d);
                for (size_t i = 0; i < row.size(); ++i) {
                    const size_t pixel = i / d;
                    expected[i] = uint8_t(pixel / 2);
                    prior[i] = uint8_t(pixel % 2 ? up : upperLeft + int(i % d));
                    const uint8_t left = i >= d ? expected[i - d] : 0;
                    const uint8_t above = i >= d ? prior[i - d] : 0;
                    row[i] = uint8_t(expected[i] - PaethPredictor(left, prior[i], above));
                }
                ReconstructRow(4, row.data(), row.size(), d, prior.data());
                ASSERT_EQ(row, expected)
                    << "distance " << d << " up " << up << " upper left " << upperLeft;
            }
}

TEST(ReconstructRow, FilterTypeAbove4Fails) {
    for (int type : {5, 6, 255}) {
        Bytes row = {1, 2};
        const Bytes prior = {0, 0};
        EXPECT_TRUE(
            RaisesPng([&] { ReconstructRow(uint8_t(type), row.data(), 2, 1, prior.data()); },
                      kUnknownFilter));
    }
}

// Every byte value at every place of a run of known filter types, the runs long and short.
TEST(HasUnknownFilterType, FindsAnyByteAbove4Anywhere) {
    for (const size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{19}}) {
        Bytes filters(length);
        for (size_t i = 0; i < length; ++i) filters[i] = uint8_t(i % 5);
        EXPECT_FALSE(HasUnknownFilterType(filters.data(), length));
        for (size_t at = 0; at < length; ++at) {
            for (int value = 0; value < 256; ++value) {
                Bytes changed = filters;
                changed[at] = uint8_t(value);
                ASSERT_EQ(HasUnknownFilterType(changed.data(), length), value > 4)
                    << length << ' ' << at << ' ' << value;
            }
        }
    }
    EXPECT_FALSE(HasUnknownFilterType(nullptr, 0));
}

}  // namespace
