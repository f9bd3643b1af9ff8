#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// The Paeth predictor of left (a), up (b) and upper left (c): ties go to left, then up.
// Written without branches: image data makes them unpredictable.
inline uint8_t PaethPredictor(uint8_t a, uint8_t b, uint8_t c) {
    const int toA = b - c;  // p - a with p = a + b - c
    const int toB = a - c;  // p - b
    const int toC = toA + toB;
    const int pa = toA < 0 ? -toA : toA;
    const int pb = toB < 0 ? -toB : toB;
    const int pc = toC < 0 ? -toC : toC;
    const int upOrUpperLeft = pb <= pc ? b : c;
    return static_cast<uint8_t>(((pa <= pb) & (pa <= pc)) ? a : upOrUpperLeft);
}

// None, Sub, Up, Average and Paeth are the filter types 0 to 4.
inline bool IsKnownFilterType(uint8_t filterType) { return filterType <= 4; }

// Undoes the filter of one scanline in place. row and prior hold rowBytes bytes each and never
// overlap; prior is the previous reconstructed scanline (all zero for the first one). distance
// is the filter distance, the bytes of one complete pixel. A filter type above 4 raises the
// unknown-filter failure.
void ReconstructRow(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance,
                    const uint8_t* prior);
// The same without the vector instructions some filter distances use on x86-64: the plain code
// they stand in for, kept callable so tests run both.
void ReconstructRowScalar(uint8_t filterType, uint8_t* row, size_t rowBytes, size_t distance,
                          const uint8_t* prior);

// True when some of count filter-type bytes is above 4, an unknown filter type.
bool HasUnknownFilterType(const uint8_t* filterTypes, size_t count);

// Moves count pixel positions' worth of packed samples into packed pixels. source holds
// sourceBits-bit samples of the positions selected by columnMask only (bit 7 stands for the
// first column of each group of eight), packed from the most significant bit; each is scaled to
// destinationBits bits and stored in its pixel of destination, leaving every other bit as it
// was. Bit counts must be 1, 2, 4 or 8.
void UnpackSamples(const uint8_t* source, uint8_t* destination, size_t count, uint8_t columnMask,
                   int sourceBits, int destinationBits);

}  // namespace png
