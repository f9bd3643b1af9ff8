#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <zlib.h>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

namespace png {

using platform::Exception;

PLATFORM_EXCEPTION(EZLibError, Exception);
// Carries zlib's own short text for the code it returned ("data error", ...).
PLATFORM_EXCEPTION(EZDecompressionError, EZLibError);

// A stream over zlib's state and an input buffer filled from a source stream (not owned).
class TCustomZStream : public platform::Stream {
public:
    static constexpr size_t kBufferSize = 65536;

    TCustomZStream(const TCustomZStream&) = delete;
    TCustomZStream& operator=(const TCustomZStream&) = delete;

protected:
    explicit TCustomZStream(platform::Stream& source);

    platform::Stream& source_;
    int64_t sourcePosition_;  // how far this stream has read the source
    z_stream zstream_{};
    std::unique_ptr<uint8_t[]> buffer_;  // the input buffer, made when first filled
};

// Inflates a zlib stream read from the source. Reads deliver fewer bytes than asked only when
// no more can come: the source is exhausted, the compressed stream has ended (input after its
// end is ignored), or it asks for a preset dictionary, which PNG does not allow.
class TZDecompressionStream : public TCustomZStream {
public:
    explicit TZDecompressionStream(platform::Stream& source);
    ~TZDecompressionStream() override;

    size_t Read(void* buffer, size_t count) override;
    // Writing is not possible; it raises EZDecompressionError.
    size_t Write(const void* buffer, size_t count) override;
    // Position 0 restarts the decompression from the source's start; asking for the current
    // position gives the bytes delivered so far; other moves raise EZDecompressionError.
    int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;

private:
    void Restart();
    // Takes the next up to 65536 source bytes as input; false when the source has no more.
    bool Refill();

    // The source when it is a memory stream: its bytes are then inflated where they lie
    // instead of being copied into the input buffer first.
    platform::MemoryStream* memorySource_;
};

}  // namespace png
