// A libFuzzer mutator that keeps chunk CRCs right. Plain byte mutations almost always break a
// chunk's CRC, and the reader stops at the first bad one, so the header fields, the chunk order
// and the image data behind it would hardly ever be reached. zlib computes the CRCs, so that
// the reader's own CRC is still checked against an independent one.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "png/ByteOrder.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kSignatureBytes = 8;

// Rewrites the CRC of every complete chunk; stops at the first chunk the input cuts short.
void FixChunkCRCs(uint8_t* data, size_t size) {
    size_t at = kSignatureBytes;
    while (at + 12 <= size) {
        const size_t length = png::ReadU32BE(data + at);
        if (length > size - at - 12) return;
        // The CRC covers the type and the data, not the length.
        const uLong crc = crc32(0, data + at + 4, static_cast<uInt>(length + 4));
        png::WriteU32BE(data + at + 8 + length, static_cast<uint32_t>(crc));
        at += 12 + length;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One mutation in eight keeps whatever CRCs it made, so the CRC check stays exercised.
    if (seed % 8 != 0) FixChunkCRCs(data, size);
    return size;
}
