// Reads fuzzed compressed data with the decompression stream and with the plain stream side by
// side, in fuzzed read sizes, single reads and batches of pieces. Any difference in the bytes a
// read delivers, in where one comes up short, or in what one raises, is a bug.
//
// An input is a byte of choices (bit 0: the source is a memory stream), 8 bytes of read sizes,
// used in turn, and the compressed data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/PlainZStream.h"

namespace {

constexpr size_t kHead = 9;
// Output beyond this is not read: the reads near the data's end are what the fuzzing is for.
constexpr size_t kMostOutput = size_t{4} << 20;

// A read size from one byte: the low 4 bits the piece size (1 to 16, times 97 with bit 7, for
// rows read straight into the bitmap), bits 4 to 6 how many pieces.
std::pair<size_t, size_t> ReadOf(uint8_t choice) {
    constexpr size_t kPieces[] = {1, 1, 2, 3, 7, 100, 1000, 4681};
    const size_t piece = (1 + (choice & 15)) * ((choice & 0x80) != 0 ? 97 : 1);
    return {piece, kPieces[(choice >> 4) & 7]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHead) return -1;
    const zstreamcheck::Bytes compressed(data + kHead, data + size);
    zstreamcheck::SideBySide both(compressed, (data[0] & 1) != 0);
    size_t asked = 0;
    bool ended = false;
    for (size_t turn = 0; !ended && asked < kMostOutput; ++turn) {
        const auto [piece, pieces] = ReadOf(data[1 + turn % 8]);
        const std::string difference = both.Compare(piece, pieces, ended);
        if (!difference.empty()) {
            std::fprintf(stderr, "%s\n", difference.c_str());
            std::abort();
        }
        asked += piece * pieces;
    }
    return 0;
}
