#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gui/ImageViewRows.h"

using platform::PackRow;
using platform::UnpackRow;

namespace {

// A row of runs and lone units, each run as long as one of lengths, so that runs end just below,
// at and above the longest part.
std::vector<uint8_t> RunsRow(std::mt19937& random, size_t unit,
                             const std::vector<size_t>& lengths) {
    std::vector<uint8_t> row;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int part = 0; part < 12; ++part) {
        const size_t length = lengths[random() % lengths.size()];
        std::vector<uint8_t> value(unit);
        for (uint8_t& b : value) b = static_cast<uint8_t>(byte(random) % 3);  // neighbours alike
        for (size_t i = 0; i < length; ++i) row.insert(row.end(), value.begin(), value.end());
    }
    return row;
}

}  // namespace

// Rows packed one after another unpack to themselves, and skipping a row ends where unpacking it
// does, whatever lengths the runs and the stretches between them have.
TEST(ImageViewRows, RowsUnpackAsTheyWerePacked) {
    std::mt19937 random(7);
    const std::vector<size_t> lengths = {1, 1, 2, 3, 127, 128, 129, 130, 257, 258, 300};
    for (const size_t unit : {size_t{1}, size_t{3}})
        for (int round = 0; round < 200; ++round) {
            std::vector<std::vector<uint8_t>> rows;
            std::vector<uint8_t> packed;
            for (int r = 0; r < 3; ++r) {
                rows.push_back(RunsRow(random, unit, lengths));
                PackRow(rows.back().data(), rows.back().size() / unit, unit, packed);
            }
            packed.push_back(0xAB);  // what lies after the last row is left alone
            const uint8_t* at = packed.data();
            for (const std::vector<uint8_t>& row : rows) {
                std::vector<uint8_t> unpacked(row.size());
                const uint8_t* next = UnpackRow(at, unpacked.data(), row.size() / unit, unit);
                ASSERT_EQ(unpacked, row) << "unit " << unit << ", round " << round;
                ASSERT_EQ(UnpackRow(at, nullptr, row.size() / unit, unit), next);
                at = next;
            }
            EXPECT_EQ(at, packed.data() + packed.size() - 1);
        }
}

// What the packing is for: a row of one colour takes a control byte and a pixel for every 129
// pixels, and a row without runs grows by a byte for every 128 units.
TEST(ImageViewRows, OneColourPacksSmallAndNoiseHardlyGrows) {
    const std::vector<uint8_t> flat(size_t{4000} * 3, 0x5A);
    std::vector<uint8_t> packed;
    PackRow(flat.data(), 4000, 3, packed);
    EXPECT_EQ(packed.size(), size_t{(4000 + 128) / 129 * 4});

    std::vector<uint8_t> noise(4000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i);  // no two alike
    packed.clear();
    PackRow(noise.data(), noise.size(), 1, packed);
    EXPECT_EQ(packed.size(), size_t{4000 + (4000 + 127) / 128});
}
