#include "png/Filters.h"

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
    for (size_t i = D; i < n; ++i) row[i] = uint8_t(row[i] + PaethPredictor(row[i - D], prior[i], prior[i - D]));
}

void SubAny(uint8_t* row, size_t n, size_t d) {
    for (size_t i = d; i < n; ++i) row[i] = uint8_t(row[i] + row[i - d]);
}

void AverageAny(uint8_t* row, size_t n, const uint8_t* prior, size_t d) {
    for (size_t i = 0; i < n; ++i) {
        const int left = i >= d ? row[i - d] : 0;
        row[i] = uint8_t(row[i] + ((left + prior[i]) >> 1));
    }
}

void PaethAny(uint8_t* row, size_t n, const uint8_t* prior, size_t d) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t left = i >= d ? row[i - d] : 0;
        const uint8_t upperLeft = i >= d ? prior[i - d] : 0;
        row[i] = uint8_t(row[i] + PaethPredictor(left, prior[i], upperLeft));
    }
}

template <size_t D>
void Reconstruct(uint8_t filterType, uint8_t* row, size_t n, const uint8_t* prior) {
    switch (filterType) {
        case 1: Sub<D>(row, n); break;
        case 2: Up(row, n, prior); break;
        case 3: Average<D>(row, n, prior); break;
        case 4: Paeth<D>(row, n, prior); break;
    }
}

}  // namespace

void ReconstructRow(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance, const uint8_t* prior) {
    if (filterType > 4) RaisePNGError(msg::UnknownFilterType);
    if (filterType == 0 || rowBytes == 0) return;
    switch (distance) {
        case 1: return Reconstruct<1>(filterType, row, rowBytes, prior);
        case 2: return Reconstruct<2>(filterType, row, rowBytes, prior);
        case 3: return Reconstruct<3>(filterType, row, rowBytes, prior);
        case 4: return Reconstruct<4>(filterType, row, rowBytes, prior);
        case 6: return Reconstruct<6>(filterType, row, rowBytes, prior);
        case 8: return Reconstruct<8>(filterType, row, rowBytes, prior);
    }
    switch (filterType) {
        case 1: SubAny(row, rowBytes, distance); break;
        case 2: Up(row, rowBytes, prior); break;
        case 3: AverageAny(row, rowBytes, prior, distance); break;
        case 4: PaethAny(row, rowBytes, prior, distance); break;
    }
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
        const unsigned sample = (source[sourceBit >> 3] >> (8 - sourceBits - (sourceBit & 7))) & sourceMax;
        sourceBit += static_cast<size_t>(sourceBits);
        // v * (2^d - 1) / (2^s - 1), rounded to the nearest integer.
        const unsigned value = (2 * sample * destinationMax + sourceMax) / (2 * sourceMax);
        const unsigned shift = 8 - static_cast<unsigned>(destinationBits) * (1 + i % pixelsPerByte);
        uint8_t& target = destination[i / pixelsPerByte];
        target = uint8_t((target & ~(destinationMax << shift)) | (value << shift));
    }
}

}  // namespace png
