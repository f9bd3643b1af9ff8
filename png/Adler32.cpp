/*
 * Continues an Adler-32 checksum over more bytes, so the result for one piece can be passed in as
 * `adler` for the next. The low half is the running sum a, the high half b, the sum of all values
 * a has taken. With SSSE3, AddBlocks takes the whole blocks and the byte loop finishes the rest;
 * both put off the costly modulo for as long as the sums fit.
 */
#include "png/Adler32.h"

#include <algorithm>

#include "png/CpuFeatures.h"

namespace png {

namespace {

constexpr uint32_t kBase = 65521;
// The most bytes after which the sums, reduced before, still fit 32 bits.
constexpr size_t kMaxRun = 5552;
constexpr size_t kBlock = 32;

// Does not reduce the sums: the caller passes at most kMaxRun bytes and takes the modulo
// afterwards.
void AddBytes(uint32_t& a, uint32_t& b, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        a += bytes[i];
        b += a;
    }
}

#if defined(PNG_X86_FEATURES)
// Whole blocks of 32 bytes: a block adds its bytes to a, and to b 32 times the a it started with
// plus its bytes weighted 32 down to 1. Returns the bytes done.
__attribute__((target("ssse3"))) size_t AddBlocks(uint32_t& a, uint32_t& b, const uint8_t* bytes,
                                                  size_t count) {
    const __m128i firstWeights =
        _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i secondWeights =
        _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    // Adds the four lanes: first the halves are swapped and added, then the neighbours, which
    // leaves the total in the lowest lane.
    const auto sum = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    };
    size_t done = 0;
    while (count - done >= kBlock) {
        // At most 5552 / 32 = 173 blocks, or 5536 bytes, between two reductions.
        const size_t blocks = std::min((count - done) / kBlock, kMaxRun / kBlock);
        // Collects the value of a at the start of each block. The a from before the loop counts
        // once per block, so it goes in multiplied.
        __m128i earlierA = _mm_cvtsi32_si128(static_cast<int>(a * blocks));
        __m128i sumA = zero;
        __m128i sumB = _mm_cvtsi32_si128(static_cast<int>(b));
        for (size_t k = 0; k < blocks; ++k, done += kBlock) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
            const __m128i second =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done + 16));
            // Must come before this block's bytes join sumA, since their own share of b comes from
            // the weights.
            earlierA = _mm_add_epi32(earlierA, sumA);
            sumA = _mm_add_epi32(sumA, _mm_sad_epu8(first, zero));
            sumA = _mm_add_epi32(sumA, _mm_sad_epu8(second, zero));
            // A pair of products is at most 255 * (32 + 31) = 16065, which fits a signed 16-bit
            // lane; the multiplication by ones then adds neighbours into 32-bit lanes.
            sumB =
                _mm_add_epi32(sumB, _mm_madd_epi16(_mm_maddubs_epi16(first, firstWeights), ones));
            sumB =
                _mm_add_epi32(sumB, _mm_madd_epi16(_mm_maddubs_epi16(second, secondWeights), ones));
        }
        // The shift multiplies by 32, as each starting a is added to b once for every byte of its
        // block.
        sumB = _mm_add_epi32(sumB, _mm_slli_epi32(earlierA, 5));
        a = (a + sum(sumA)) % kBase;
        b = sum(sumB) % kBase;
    }
    return done;
}
#endif

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t count) {
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
#if defined(PNG_X86_FEATURES)
    if (HasSsse3()) {
        const size_t done = AddBlocks(a, b, bytes, count);
        bytes += done;
        count -= done;
    }
#endif
    while (count != 0) {
        const size_t run = count < kMaxRun ? count : kMaxRun;
        AddBytes(a, b, bytes, run);
        a %= kBase;
        b %= kBase;
        bytes += run;
        count -= run;
    }
    return b << 16 | a;
}

}  // namespace png
