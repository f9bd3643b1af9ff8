#include "png/Filters.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "png/CpuFeatures.h"
#include "png/Errors.h"

namespace png {

namespace {

// Each filter comes as a template on the distance, so the common distances (1, 2, 3, 4, 6, 8
// bytes per pixel) get tight loops with constant offsets, and as a plain function for any other
// distance, including 0 (where "left" is the byte itself).
template <size_t D>
void Sub(uint8_t* row, size_t n) {
    for (size_t i = D; i < n; ++i) row[i] = uint8_t(row[i] + row[i - D]);
}

void Up(uint8_t* __restrict row, size_t n, const uint8_t* __restrict prior) {
    for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
}

template <size_t D>
void Average(uint8_t* __restrict row, size_t n, const uint8_t* __restrict prior) {
    const size_t head = D < n ? D : n;
    for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + (prior[i] >> 1));
    for (size_t i = D; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - D] + prior[i]) >> 1));
}

template <size_t D>
void Paeth(uint8_t* __restrict row, size_t n, const uint8_t* __restrict prior) {
    const size_t head = D < n ? D : n;
    for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + prior[i]);  // left = upper left = 0
    for (size_t i = D; i < n; ++i)
        row[i] = uint8_t(row[i] + PaethPredictor(row[i - D], prior[i], prior[i - D]));
}

// Any pixel distance d, from byte `from` on: the whole row, or the tail that the vector code
// leaves.
void SubAny(uint8_t* row, size_t n, size_t d, size_t from = 0) {
    for (size_t i = std::max(from, d); i < n; ++i) row[i] = uint8_t(row[i] + row[i - d]);
}

void AverageAny(uint8_t* row, size_t n, const uint8_t* prior, size_t d, size_t from = 0) {
    for (size_t i = from; i < n; ++i) {
        const int left = i >= d ? row[i - d] : 0;
        row[i] = uint8_t(row[i] + ((left + prior[i]) >> 1));
    }
}

void PaethAny(uint8_t* row, size_t n, const uint8_t* prior, size_t d, size_t from = 0) {
    for (size_t i = from; i < n; ++i) {
        const uint8_t left = i >= d ? row[i - d] : 0;
        const uint8_t upperLeft = i >= d ? prior[i - d] : 0;
        row[i] = uint8_t(row[i] + PaethPredictor(left, prior[i], upperLeft));
    }
}

#if defined(PNG_SSE2)
// Whole pixels of 3, 4, 6 or 8 bytes at a time, as 16-bit lanes: the filters' dependency runs
// from pixel to pixel, so one pixel per step in parallel lanes beats one byte per step.
// Pixels are put together in a register: a load that spans several smaller stores would
// stall on store forwarding.
// Room: the byte after the pixel may be read too. A 3-byte pixel is then one 4-byte load, the
// extra byte riding along in a lane that is computed but never stored.
template <size_t D, bool Room>
uint64_t PixelBits(const uint8_t* p) {
    if constexpr (D == 3 && Room) {
        uint32_t word = 0;
        std::memcpy(&word, p, 4);
        return word;
    } else if constexpr (D == 3) {
        return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16;
    } else if constexpr (D == 6) {
        uint32_t low = 0;
        uint16_t high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 2);
        return uint64_t{low} | uint64_t{high} << 32;
    } else {
        uint64_t v = 0;
        std::memcpy(&v, p, D);  // 4 or 8: one load
        return v;
    }
}

// One pixel in the low byte lanes. Pixels are put together in a register: a load that spans
// several smaller stores would stall on store forwarding.
template <size_t D, bool Room = false>
__m128i LoadBytes(const uint8_t* p) {
    return _mm_cvtsi64_si128(static_cast<long long>(PixelBits<D, Room>(p)));
}

template <size_t D>
void StoreBytes(uint8_t* p, __m128i bytes) {
    const uint64_t v = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
    std::memcpy(p, &v, D);
}

// One pixel in 16-bit lanes, for the Paeth predictor's signed differences.
template <size_t D, bool Room = false>
__m128i LoadPixel(const uint8_t* p) {
    return _mm_unpacklo_epi8(LoadBytes<D, Room>(p), _mm_setzero_si128());
}

template <size_t D>
void StorePixel(uint8_t* p, __m128i lanes) {
    StoreBytes<D>(p, _mm_packus_epi16(lanes, lanes));
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Each runs its step over whole pixels: with room for a wider load while the row allows, then
// the last pixel exactly. Returns the bytes done; the caller finishes any tail shorter than a
// pixel (rows of unusual sizes) byte by byte.
template <size_t D, class Step>
size_t EachPixel(size_t n, Step step, size_t start = 0) {
    constexpr size_t kReach = D == 3 ? 4 : D;
    size_t i = start;
    for (; i + kReach <= n; i += D) step(i, std::true_type{});
    for (; i + D <= n; i += D) step(i, std::false_type{});
    return i;
}

template <size_t D>
size_t SubPixels(uint8_t* row, size_t n) {
    __m128i left = _mm_setzero_si128();
    return EachPixel<D>(n, [&](size_t i, auto room) {
        left = _mm_add_epi8(LoadBytes<D, decltype(room)::value>(row + i), left);
        StoreBytes<D>(row + i, left);
    });
}

// Average over 16 bytes at a time for 3 and 4-byte pixels: five or four pixels from one load
// of each row. The floor of (left + up) / 2 is the complement of pavgb's rounded-up average of
// the complements, so carried as a complement the left pixel is one pavgb and one subtraction
// from the next: notLeft' = avg(notLeft, notUp) - raw. Each pixel is shifted down to the low
// lanes and its result shifted in from the top. Returns the bytes done; notLeft is the last
// pixel's complement.
template <size_t D>
size_t AverageBlocks(uint8_t* row, size_t n, const uint8_t* prior, __m128i& notLeft) {
    constexpr size_t kPixels = 16 / D;
    constexpr size_t kBytes = kPixels * D;
    const __m128i ones = _mm_set1_epi8(-1);
    // A 3-byte pixel block leaves the 16th byte, the next pixel's, as it came.
    const __m128i keep = _mm_slli_si128(_mm_cvtsi32_si128(kBytes < 16 ? 0xFF : 0), 15);
    size_t i = 0;
    for (; i + 16 <= n; i += kBytes) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i notUp =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)), ones);
        __m128i done = _mm_setzero_si128();
        [&]<size_t... K>(std::index_sequence<K...>) {
            ((notLeft = _mm_sub_epi8(_mm_avg_epu8(notLeft, _mm_srli_si128(notUp, K * D)),
                                     _mm_srli_si128(raw, K * D)),
              done = _mm_or_si128(_mm_srli_si128(done, D), _mm_slli_si128(notLeft, 16 - D))),
             ...);
        }
        (std::make_index_sequence<kPixels>{});
        done = _mm_srli_si128(done, 16 - kBytes);
        const __m128i result = _mm_or_si128(_mm_andnot_si128(keep, _mm_xor_si128(done, ones)),
                                            _mm_and_si128(keep, raw));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), result);
    }
    return i;
}

template <size_t D>
size_t AveragePixels(uint8_t* row, size_t n, const uint8_t* prior) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i left = _mm_setzero_si128();
    size_t start = 0;
    if constexpr (D == 3 || D == 4) {
        __m128i notLeft = _mm_set1_epi8(-1);
        start = AverageBlocks<D>(row, n, prior, notLeft);
        left = _mm_xor_si128(notLeft, _mm_set1_epi8(-1));
    }
    return EachPixel<D>(
        n,
        [&](size_t i, auto room) {
            // pavgb rounds up; (left + up) / 2 truncates: take off the odd sums' extra one.
            const __m128i up = LoadBytes<D, decltype(room)::value>(prior + i);
            const __m128i half =
                _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
            left = _mm_add_epi8(LoadBytes<D, decltype(room)::value>(row + i), half);
            StoreBytes<D>(row + i, left);
        },
        start);
}

// Paeth's choice as thresholds on the left byte a, from up (b) and upper left (c) alone. With
// p = a + b - c, pa = |b - c| is fixed, pb = |a - c| and pc = |a - (2c - b)|: left wins unless a
// lies strictly between b and 3c - 2b, and then up wins when a is at least as near c as 2c - b,
// on c's side of (3c - b) / 2. Worked out in 16-bit lanes, then saturated to bytes, which
// changes no outcome for a byte a.
struct PaethBounds {
    __m128i first, last;  // the bytes strictly between b and 3c - 2b: [first, last]
    __m128i upFrom;       // up wins when a ^ upBelow >= upFrom (in 16-bit lanes: the middle)
    __m128i upBelow;      // all ones where b < c: there up wins below the middle
};

inline PaethBounds PaethBoundsOf(__m128i up, __m128i upperLeft) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const auto half = [&](__m128i b, __m128i c) {
        const __m128i m = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(c, c), c), b);  // 3c - b
        const __m128i far = _mm_sub_epi16(m, b);                                    // 3c - 2b
        const __m128i upBelow = _mm_cmpgt_epi16(c, b);
        // Where b > c up wins from ceil(m / 2) on; where b < c up to floor(m / 2).
        const __m128i middle = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(m, one), upBelow), 1);
        return PaethBounds{_mm_add_epi16(_mm_min_epi16(b, far), one),
                           _mm_sub_epi16(_mm_max_epi16(b, far), one), middle, upBelow};
    };
    const PaethBounds low = half(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(upperLeft, zero));
    const PaethBounds high = half(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(upperLeft, zero));
    const __m128i upBelow = _mm_packs_epi16(low.upBelow, high.upBelow);
    return {_mm_packus_epi16(low.first, high.first), _mm_packus_epi16(low.last, high.last),
            _mm_xor_si128(_mm_packus_epi16(low.upFrom, high.upFrom), upBelow), upBelow};
}

// Paeth over 16 bytes at a time for 3 and 4-byte pixels, in byte lanes: the prior row gives
// the bounds for the whole block, and per pixel only the comparisons with the left byte remain.
// Each pixel's step takes as left the step before shifted on by one pixel, with the block's
// first left shifted in: it redoes the pixels before it from the same inputs, so the last step
// holds the whole block. Returns the bytes done; left and upperLeft are the last pixel's, in
// the low lanes and zero above.
template <size_t D>
size_t PaethBlocks(uint8_t* row, size_t n, const uint8_t* prior, __m128i& left,
                   __m128i& upperLeft) {
    constexpr size_t kPixels = 16 / D;
    constexpr size_t kBytes = kPixels * D;
    const __m128i zero = _mm_setzero_si128();
    const auto lastPixel = [](__m128i block) {
        return _mm_srli_si128(_mm_slli_si128(block, 16 - kBytes), 16 - D);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += kBytes) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        const __m128i upperLefts = _mm_or_si128(_mm_slli_si128(up, D), upperLeft);
        const PaethBounds bounds = PaethBoundsOf(up, upperLefts);
        const __m128i withUp = _mm_add_epi8(raw, up);
        const __m128i withUpperLeft = _mm_add_epi8(raw, upperLefts);
        const auto step = [&](__m128i a) {
            const __m128i between = _mm_cmpeq_epi8(
                _mm_or_si128(_mm_subs_epu8(bounds.first, a), _mm_subs_epu8(a, bounds.last)), zero);
            const __m128i flipped = _mm_xor_si128(a, bounds.upBelow);
            const __m128i upWins = _mm_cmpeq_epi8(_mm_max_epu8(flipped, bounds.upFrom), flipped);
            return Select(between, Select(upWins, withUp, withUpperLeft), _mm_add_epi8(raw, a));
        };
        __m128i done = zero;
        for (size_t k = 0; k < kPixels; ++k)
            done = step(_mm_or_si128(_mm_slli_si128(done, D), left));
        // Exactly the block's bytes, in two 8-byte stores that may overlap: a load of the next
        // block that spanned a store would stall on store forwarding.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), done);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i + kBytes - 8),
                         _mm_srli_si128(done, kBytes - 8));
        left = lastPixel(done);
        upperLeft = lastPixel(up);
    }
    return i;
}

template <size_t D>
size_t PaethPixels(uint8_t* row, size_t n, const uint8_t* prior) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i left = _mm_setzero_si128(), upperLeft = _mm_setzero_si128();
    size_t start = 0;
    if constexpr (D == 3 || D == 4) {
        start = PaethBlocks<D>(row, n, prior, left, upperLeft);
        left = _mm_unpacklo_epi8(left, _mm_setzero_si128());
        upperLeft = _mm_unpacklo_epi8(upperLeft, _mm_setzero_si128());
    }
    return EachPixel<D>(
        n,
        [&](size_t i, auto room) {
            const __m128i up = LoadPixel<D, decltype(room)::value>(prior + i);
            const __m128i toA = _mm_sub_epi16(up, upperLeft);    // p - a
            const __m128i toB = _mm_sub_epi16(left, upperLeft);  // p - b
            const __m128i pa = Abs16(toA), pb = Abs16(toB), pc = Abs16(_mm_add_epi16(toA, toB));
            const __m128i smallest = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
            // Ties go to left, then up.
            const __m128i predicted = Select(_mm_cmpeq_epi16(pa, smallest), left,
                                             Select(_mm_cmpeq_epi16(pb, smallest), up, upperLeft));
            left = _mm_and_si128(
                _mm_add_epi16(LoadPixel<D, decltype(room)::value>(row + i), predicted), low);
            StorePixel<D>(row + i, left);
            upperLeft = up;
        },
        start);
}
#endif

template <size_t D, bool Vector>
void Reconstruct(uint8_t filterType, uint8_t* row, size_t n, const uint8_t* prior) {
#if defined(PNG_SSE2)
    if constexpr (Vector && D >= 3) {
        size_t done = n;
        switch (filterType) {
            case 1: done = SubPixels<D>(row, n); break;
            case 2: Up(row, n, prior); break;
            case 3: done = AveragePixels<D>(row, n, prior); break;
            case 4: done = PaethPixels<D>(row, n, prior); break;
        }
        switch (filterType) {  // a tail shorter than a pixel
            case 1: SubAny(row, n, D, done); break;
            case 3: AverageAny(row, n, prior, D, done); break;
            case 4: PaethAny(row, n, prior, D, done); break;
        }
        return;
    }
#endif
    switch (filterType) {
        case 1: Sub<D>(row, n); break;
        case 2: Up(row, n, prior); break;
        case 3: Average<D>(row, n, prior); break;
        case 4: Paeth<D>(row, n, prior); break;
    }
}

template <bool Vector>
void ReconstructRowWith(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance,
                        const uint8_t* prior) {
    if (!IsKnownFilterType(filterType)) RaisePNGError(msg::UnknownFilterType);
    if (filterType == 0 || rowBytes == 0) return;
    switch (distance) {
        case 1: return Reconstruct<1, Vector>(filterType, row, rowBytes, prior);
        case 2: return Reconstruct<2, Vector>(filterType, row, rowBytes, prior);
        case 3: return Reconstruct<3, Vector>(filterType, row, rowBytes, prior);
        case 4: return Reconstruct<4, Vector>(filterType, row, rowBytes, prior);
        case 6: return Reconstruct<6, Vector>(filterType, row, rowBytes, prior);
        case 8: return Reconstruct<8, Vector>(filterType, row, rowBytes, prior);
    }
    switch (filterType) {
        case 1: SubAny(row, rowBytes, distance); break;
        case 2: Up(row, rowBytes, prior); break;
        case 3: AverageAny(row, rowBytes, prior, distance); break;
        case 4: PaethAny(row, rowBytes, prior, distance); break;
    }
}

}  // namespace

void ReconstructRow(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance,
                    const uint8_t* prior) {
    ReconstructRowWith<true>(filterType, row, rowBytes, distance, prior);
}

void ReconstructRowScalar(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance,
                          const uint8_t* prior) {
    ReconstructRowWith<false>(filterType, row, rowBytes, distance, prior);
}

bool HasUnknownFilterType(const uint8_t* filterTypes, size_t count) {
    // Eight at a time, as a tall image without pixels has hundreds of millions of them: a byte
    // above 4 has its top bit set once 0x7B is added, or had it set already. A carry out of
    // one byte comes only from a byte that is itself above 4.
    constexpr uint64_t kAdd = 0x7B7B7B7B7B7B7B7Bu, kTop = 0x8080808080808080u;
    size_t i = 0;
    uint64_t found = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, filterTypes + i, 8);
        found |= (word + kAdd) | word;
    }
    for (; i < count; ++i) found |= IsKnownFilterType(filterTypes[i]) ? 0 : kTop;
    return (found & kTop) != 0;
}

void UnpackSamples(const uint8_t* source, uint8_t* destination, size_t count, uint8_t columnMask,
                   int sourceBits, int destinationBits) {
    const auto valid = [](int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; };
    if (!valid(sourceBits) || !valid(destinationBits)) return;
    const unsigned sourceMax = (1u << sourceBits) - 1;
    const unsigned destinationMax = (1u << destinationBits) - 1;
    const size_t pixelsPerByte = 8 / static_cast<size_t>(destinationBits);
    size_t sourceBit = 0;  // bit offset of the next sample to take
    for (size_t i = 0; i < count; ++i) {
        if ((columnMask & (0x80u >> (i & 7))) == 0) continue;
        const unsigned sample =
            (source[sourceBit >> 3] >> (8 - sourceBits - (sourceBit & 7))) & sourceMax;
        sourceBit += static_cast<size_t>(sourceBits);
        // v * (2^d - 1) / (2^s - 1), rounded to the nearest integer.
        const unsigned value = (2 * sample * destinationMax + sourceMax) / (2 * sourceMax);
        const unsigned shift = 8 - static_cast<unsigned>(destinationBits) * (1 + i % pixelsPerByte);
        uint8_t& target = destination[i / pixelsPerByte];
        target = uint8_t((target & ~(destinationMax << shift)) | (value << shift));
    }
}

}  // namespace png
