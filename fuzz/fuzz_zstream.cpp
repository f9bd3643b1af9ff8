// Reads fuzzed compressed data with the decompression stream and with the plain stream side by
// side, in fuzzed read sizes, single reads and batches of pieces (DifferenceOnInput tells how an
// input reads). Any difference in the bytes a read delivers, in where one comes up short, or in
// what one raises, is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/PlainZStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < zstreamcheck::kInputHead) return -1;
    const std::string difference = zstreamcheck::DifferenceOnInput(data, size);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
