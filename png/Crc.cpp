#include "png/Crc.h"

#include <cstring>

namespace png {

namespace {

// Slicing-by-8: table k maps a byte to its CRC contribution k bytes further on. Table 0 is the
// classic CrcTable; the result is the same CRC-32, eight bytes per step instead of one.
struct CrcTables {
    std::array<std::array<uint32_t, 256>, 8> t;

    CrcTables() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][n] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
};

const CrcTables& Tables() {
    static const CrcTables tables;  // filled once, on the first CRC computation
    return tables;
}

uint32_t Update(const CrcTables& tables, uint32_t crc, const uint8_t* data, size_t length) {
    const auto& t = tables.t;
    while (length >= 8) {
        // Bytes are combined explicitly little-endian, so the result does not depend on the host.
        const uint32_t low = crc ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                    uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
        data += 8;
        length -= 8;
    }
    while (length-- != 0) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

const std::array<uint32_t, 256>& CrcTable() { return Tables().t[0]; }

uint32_t ChunkCRC(const ChunkName& type, const uint8_t* data, size_t length) {
    const CrcTables& tables = Tables();
    uint8_t typeBytes[4];
    std::memcpy(typeBytes, type.data(), 4);
    uint32_t crc = Update(tables, 0xFFFFFFFFu, typeBytes, 4);
    if (length != 0) crc = Update(tables, crc, data, length);
    return ~crc;
}

}  // namespace png
