#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/UninitialisedHugePageAllocator.h"

using platform::kHugePageBytes;
using platform::UninitialisedHugePageAllocator;

// Small blocks come as usual; from a huge page on they start at one. Both hold what is written
// and grow keeping it.
TEST(UninitialisedHugePageAllocator, BlocksOfAHugePageOrMoreStartAtOne) {
    for (const size_t size :
         {size_t{100}, kHugePageBytes - 1, kHugePageBytes, 3 * kHugePageBytes + 5}) {
        std::vector<uint8_t, UninitialisedHugePageAllocator<uint8_t>> bytes(size);
        if (size >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % kHugePageBytes, 0u) << size;
        }
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7);
        bytes.resize(size + kHugePageBytes);
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], uint8_t(i * 7)) << size << ' ' << i;
    }
}

// A last part of half a huge page or more takes a whole one, so a block of 1 MiB or more starts
// at a huge page; a shorter last part takes no more than its bytes.
TEST(UninitialisedHugePageAllocator, ALastPartOfHalfAHugePageOrMoreTakesAWholeOne) {
    using Allocator = UninitialisedHugePageAllocator<uint8_t>;
    EXPECT_EQ(Allocator::Rounded(kHugePageBytes / 2 - 1), kHugePageBytes / 2 - 1);
    EXPECT_EQ(Allocator::Rounded(kHugePageBytes / 2), kHugePageBytes);
    EXPECT_EQ(Allocator::Rounded(kHugePageBytes), kHugePageBytes);
    EXPECT_EQ(Allocator::Rounded(2 * kHugePageBytes + kHugePageBytes / 2 - 1),
              2 * kHugePageBytes + kHugePageBytes / 2 - 1);
    EXPECT_EQ(Allocator::Rounded(2 * kHugePageBytes + kHugePageBytes / 2), 3 * kHugePageBytes);
    for (const size_t size : {kHugePageBytes / 2, kHugePageBytes + kHugePageBytes / 2}) {
        std::vector<uint8_t, Allocator> bytes(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % kHugePageBytes, 0u) << size;
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7);
        bytes.resize(size + kHugePageBytes);
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], uint8_t(i * 7)) << size << ' ' << i;
    }
}
