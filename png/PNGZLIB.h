#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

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

// Inflates a zlib stream read from the source. Reads deliver fewer bytes than asked only when
// no more can come: the source is exhausted, the compressed stream has ended (input after its
// end is ignored), or it asks for a preset dictionary, which PNG does not allow.
//
// Small reads are served from output inflated ahead in blocks, so that reading a stream in
// many small pieces (short scanlines) costs no inflate call each. Every read still delivers
// and raises exactly as if it had inflated only what it delivers: a failure that inflating
// ahead ran into raises only in the read that reaches it, and a read that finds the source
// used up delivers nothing, although zlib might still give bytes from input it already took.
class TZDecompressionStream : public TCustomZStream {
public:
    explicit TZDecompressionStream(platform::Stream& source);
    ~TZDecompressionStream() override;
    TZDecompressionStream(const TZDecompressionStream&) = delete;
    TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    // Reads as count reads of one byte each would, one after another: delivers the bytes they
    // would deliver before one of them raises, and raises only when the first one would. May
    // deliver fewer bytes than asked while more can come; delivers none only when none can.
    size_t ReadBytewise(void* buffer, size_t count);
    // Writing is not possible; it raises EZDecompressionError.
    size_t Write(const void* buffer, size_t count) override;
    // Position 0 restarts the decompression from the source's start; asking for the current
    // position gives the bytes delivered so far; other moves raise EZDecompressionError.
    int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;

private:
    // Reads of at least this many bytes inflate straight into the caller's buffer.
    static constexpr size_t kDirectReadBytes = 1024;
    static constexpr size_t kAheadBytes = 65536;
    static constexpr uint64_t kKeepStateEvery = uint64_t{1} << 20;

    void Restart();
    // Moves the source back to where this stream has read it, if someone moved it.
    void FollowSource();
    // Takes the next up to 65536 source bytes as input, holding back the source's last byte
    // while that one is watched; false when it gives zlib none.
    bool Refill();
    // Inflates into out until count bytes are delivered or no more can come now; code is
    // zlib's last answer, negative when it failed right after the bytes delivered.
    size_t Inflate(uint8_t* out, size_t count, int& code);
    // Lets zlib go on without input as far as room allows; then, if it wants input, notes
    // where and gives it the source's last byte. With no room left zlib takes the byte only if
    // it was waiting for input; otherwise the byte is held back again. Returns the bytes
    // delivered.
    size_t OfferLastByte(uint8_t* out, size_t room, int& code);
    // Refills the empty ahead buffer, noting where zlib fails.
    void InflateAhead();
    size_t TakeAhead(uint8_t* out, size_t count);
    // Where reads that start there or later find the source used up: from where zlib wanted
    // the source's last byte, except for the first read, which always takes input.
    uint64_t UsedUpFrom() const;
    // Keeps a copy of zlib's state before inflating ahead, at most every 1 MiB of output.
    void KeepState();
    // Whether a read that ends right where the failure lies raises: zlib may or may not run
    // into the failure before it returns that read's last byte. Answered once, by inflating up
    // to there again from the state kept last.
    bool ReadEndingAtFailureRaises();

    // The source when it is a memory stream: its bytes are then inflated where they lie
    // instead of being copied into the input buffer first.
    platform::MemoryStream* memorySource_;
    int64_t startPosition_;  // where the compressed stream starts in the source
    uint64_t delivered_ = 0;
    bool readSinceStart_ = false;
    std::unique_ptr<uint8_t[]> ahead_;  // made at the first small read
    size_t aheadPosition_ = 0;
    size_t aheadEnd_ = 0;
    // Reads that find the source used up deliver nothing, even where zlib could still give
    // bytes. Which reads those are depends on where zlib takes the source's last byte: it is
    // held back until zlib wants it, and that output position noted. The replay needs none of
    // this.
    bool watchLastByte_ = true;
    bool lastByteHeld_ = false;  // in the input, after what zlib was given
    std::optional<uint64_t> lastByteWantedAt_;
    // zlib's failure right after the bytes inflated ahead, or Z_OK.
    int failure_ = 0;
    std::optional<bool> readEndingAtFailureRaises_;
    // zlib's state as a read ending at keptOutput_ left it, with its input from keptInput_ on.
    z_stream kept_{};
    bool hasKept_ = false;
    uint64_t keptOutput_ = 0;
    int64_t keptInput_ = 0;
};

}  // namespace png
