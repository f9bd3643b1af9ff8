#include "png/Crc.h"

#include <cstring>

#include "png/CpuFeatures.h"

namespace png {

namespace {

// Slicing-by-16: table k maps a byte to its CRC contribution k bytes further on. Table 0 is
// the classic CrcTable; the result is the same CRC-32, sixteen bytes per step instead of one.
constexpr int kSlices = 16;

struct CrcTables {
    std::array<std::array<uint32_t, 256>, kSlices> t;

    CrcTables() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][n] = c;
        }
        for (int k = 1; k < kSlices; ++k)
            for (uint32_t n = 0; n < 256; ++n)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
};

const CrcTables& Tables() {
    static const CrcTables tables;  // filled once, on the first CRC computation
    return tables;
}

uint32_t Update(const CrcTables& tables, uint32_t crc, const uint8_t* data, size_t length) {
    const auto& t = tables.t;
    while (length >= 16) {
        // The register meets the first four bytes; the other twelve enter through the tables.
        const uint32_t low = crc ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                    uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
        crc = t[15][low & 0xFF] ^ t[14][(low >> 8) & 0xFF] ^ t[13][(low >> 16) & 0xFF] ^
              t[12][low >> 24] ^ t[11][data[4]] ^ t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^
              t[7][data[8]] ^ t[6][data[9]] ^ t[5][data[10]] ^ t[4][data[11]] ^ t[3][data[12]] ^
              t[2][data[13]] ^ t[1][data[14]] ^ t[0][data[15]];
        data += 16;
        length -= 16;
    }
    while (length-- != 0) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if defined(PNG_X86_FEATURES)
// Carry-less multiplication folds 64 bytes per step (Intel, "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ"; the constants of the PNG polynomial as zlib-ng and Chromium use
// them). Takes and returns the register; length a multiple of 16, at least 64.
#define PNG_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

PNG_CLMUL_TARGET inline __m128i Load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x times the two constants of k, added to next.
PNG_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

PNG_CLMUL_TARGET uint32_t FoldClmul(uint32_t crc, const uint8_t* data, size_t length) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);

    __m128i x1 = _mm_xor_si128(Load128(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load128(data + 16), x3 = Load128(data + 32), x4 = Load128(data + 48);
    data += 64;
    length -= 64;
    for (; length >= 64; data += 64, length -= 64) {
        x1 = Fold(x1, k1k2, Load128(data));
        x2 = Fold(x2, k1k2, Load128(data + 16));
        x3 = Fold(x3, k1k2, Load128(data + 32));
        x4 = Fold(x4, k1k2, Load128(data + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; length >= 16; data += 16, length -= 16) x1 = Fold(x1, k3k4, Load128(data));

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5k0, 0x00), x2);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask32), poly, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

#endif

uint32_t UpdateFast(const CrcTables& tables, uint32_t crc, const uint8_t* data, size_t length) {
#if defined(PNG_X86_FEATURES)
    if (length >= 64 && HasClmul()) {
        const size_t folded = length & ~size_t{15};
        crc = FoldClmul(crc, data, folded);
        data += folded;
        length -= folded;
    }
#endif
    return Update(tables, crc, data, length);
}

}  // namespace

const std::array<uint32_t, 256>& CrcTable() { return Tables().t[0]; }

uint32_t ChunkCRC(const ChunkName& type, const uint8_t* data, size_t length) {
    const CrcTables& tables = Tables();
    uint8_t typeBytes[4];
    std::memcpy(typeBytes, type.data(), 4);
    uint32_t crc = Update(tables, 0xFFFFFFFFu, typeBytes, 4);
    if (length != 0) crc = UpdateFast(tables, crc, data, length);
    return ~crc;
}

}  // namespace png
