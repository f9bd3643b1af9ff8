// The Adler-32 check against zlib's, for the lengths, values and starting points that matter.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <utility>

#include "png/Adler32.h"
#include "tests/png/TestSupport.h"

namespace {

using png::Adler32;
using pngtest::Bytes;

uint32_t ZlibAdler32(uint32_t adler, const Bytes& bytes, size_t from, size_t count) {
    return uint32_t(adler32(adler, bytes.data() + from, uInt(count)));
}

// Lengths around the 32-byte blocks and the longest run between reductions (5552 bytes), all
// bytes 255 (the largest sums), starting from the largest sums and at every alignment.
TEST(Adler32, MatchesZlibsForEveryLengthStartAndAlignment) {
    std::mt19937 random(3);
    Bytes randomBytes(3 * 5552 + 100);
    for (auto& byte : randomBytes) byte = uint8_t(random());
    const Bytes full(randomBytes.size(), 0xFF);
    for (const Bytes* bytes : {&std::as_const(randomBytes), &full}) {
        for (const uint32_t start : {1u, 0xFFF0FFF0u, 0x12345678u % 65521u}) {
            for (size_t count = 0; count < 100; ++count)
                ASSERT_EQ(Adler32(start, bytes->data() + 3, count),
                          ZlibAdler32(start, *bytes, 3, count))
                    << count;
            for (const size_t count : {5551, 5552, 5553, 5536 + 31, 2 * 5552 + 7, 3 * 5552 + 99})
                for (size_t from = 0; from < 2; ++from)
                    ASSERT_EQ(Adler32(start, bytes->data() + from, count),
                              ZlibAdler32(start, *bytes, from, count))
                        << count << ' ' << from;
        }
    }
}

// Going on from a check gives the check of the whole.
TEST(Adler32, GoesOnFromAnEarlierCheck) {
    const Bytes bytes(10000, 0xA5);
    EXPECT_EQ(Adler32(Adler32(1, bytes.data(), 4321), bytes.data() + 4321, bytes.size() - 4321),
              Adler32(1, bytes.data(), bytes.size()));
    EXPECT_EQ(Adler32(1, nullptr, 0), 1u);
}

}  // namespace
