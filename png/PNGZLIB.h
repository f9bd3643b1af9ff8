#pragma once

#include <array>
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

    ~TCustomZStream() override = default;
    TCustomZStream(const TCustomZStream&) = delete;
    TCustomZStream& operator=(const TCustomZStream&) = delete;

protected:
    explicit TCustomZStream(platform::Stream& source);

    platform::Stream& source_;
    int64_t sourcePosition_;  // how far this stream has read the source
    z_stream zstream_{};
    std::unique_ptr<uint8_t[]> buffer_;  // the input buffer, made when first filled
};

// Inflates a zlib stream read from the source. Every read inflates straight into the caller's
// buffer, taking its input in 65536-byte blocks counted from where the stream began reading the
// source (the source's position when the stream was made, its start after a restart).
class TZDecompressionStream : public TCustomZStream {
public:
    explicit TZDecompressionStream(platform::Stream& source);
    ~TZDecompressionStream() override;
    TZDecompressionStream(const TZDecompressionStream&) = delete;
    TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    // Reads as pieces reads of pieceBytes each would, one after another: delivers the bytes
    // they would deliver, up to and with the first that comes up short, before one of them
    // raises, and raises only when the first one would; afterwards the stream stands where
    // those reads leave it. May deliver fewer pieces than asked while more can come (those
    // before one that raises); delivers nothing only when the next read would.
    size_t ReadPieces(void* buffer, size_t pieceBytes, size_t pieces);
    // Writing is not possible; it raises EZDecompressionError.
    size_t Write(const void* buffer, size_t count) override;
    // Position 0 restarts the decompression from the source's start; asking for the current
    // position gives the bytes delivered so far; other moves raise EZDecompressionError.
    int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;

private:
    // zlib's state, the check and the input as they stood, to be taken back.
    struct Kept {
        explicit Kept(const TZDecompressionStream& stream);
        ~Kept();
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;

        z_stream zstream{};
        uint32_t check;
        uint64_t delivered;
        int64_t blockStart, blockEnd;  // zlib's input block in the source
        std::array<uint8_t, 4> beforeBlock;
        uInt inputLeft;
    };

    void Restart();
    // Moves the source back to where this stream has read it, if someone moved it.
    void FollowSource();
    // Takes the next block of the source as zlib's input; false when the source has no more.
    bool Refill();
    // The source's byte at position, which lies in the current input block.
    const uint8_t* InputAt(int64_t position) const;
    // The four source bytes before next, zlib's next input byte (at the stream's end, its
    // trailer), without reading the source again.
    std::array<uint8_t, 4> InputBefore(const uint8_t* next) const;
    // zlib's inflate, with the data check made here over what it wrote.
    int InflateStep();
    // Inflates into out until count bytes are written, zlib asks for input or gives code other
    // than Z_OK. The bytes written.
    size_t Inflate(uint8_t* out, size_t count, int& code);
    void Restore(const Kept& kept);
    // The plain read; code is zlib's failure, with nothing delivered, or its last answer.
    size_t ReadOnce(uint8_t* out, size_t count, int& code);
    // Reads of pieceBytes one after another, up to the first that comes up short or fails
    // (code then zlib's failure). The bytes delivered before.
    size_t ReadEach(uint8_t* out, size_t pieceBytes, size_t pieces, int& code);

    // The source when it is a memory stream: its bytes are then inflated where they lie
    // instead of being copied into the input buffer first.
    platform::MemoryStream* memorySource_;
    int64_t sourceStart_;     // where this stream began reading the source
    int64_t blockStart_ = 0;  // where the current input block begins in the source
    // The four source bytes before the input buffer's block; a memory source needs none.
    std::array<uint8_t, 4> beforeBlock_{};
    uint64_t delivered_ = 0;
    uint32_t check_ = 1;  // the Adler-32 of all output so far
};

}  // namespace png
