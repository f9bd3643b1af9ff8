#pragma once

#include <array>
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

// Inflates a zlib stream read from the source, exactly as a plain stream that inflates only
// what each read delivers, taking its input in 65536-byte blocks counted from where it began
// reading the source: the source's position when the stream was made, its start after a
// restart. PNGZLIB.cpp tells how small reads are served from output inflated ahead.
class TZDecompressionStream : public TCustomZStream {
public:
    explicit TZDecompressionStream(platform::Stream& source);
    ~TZDecompressionStream() override;
    TZDecompressionStream(const TZDecompressionStream&) = delete;
    TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    // Reads as pieces reads of pieceBytes each would, one after another: delivers the bytes
    // they would deliver, up to and with the first that comes up short, before one of them
    // raises, and raises only when the first one would. May deliver fewer pieces than asked
    // while more can come; delivers nothing only when the next read would.
    size_t ReadPieces(void* buffer, size_t pieceBytes, size_t pieces);
    // Writing is not possible; it raises EZDecompressionError.
    size_t Write(const void* buffer, size_t count) override;
    // Position 0 restarts the decompression from the source's start; asking for the current
    // position gives the bytes delivered so far; other moves raise EZDecompressionError.
    int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;

private:
    // Reads of at least this many bytes inflate straight into the caller's buffer.
    static constexpr size_t kDirectReadBytes = 1024;
    static constexpr size_t kAheadBytes = 65536;

    // zlib as a block inflated ahead began, with where its input stood then.
    struct KeptState {
        z_stream zstream{};
        bool kept = false;
        uint64_t output = 0;
        int64_t input = 0;     // where zlib's next input byte lies in the source
        size_t inputLeft = 0;  // the bytes of its input block from there on, held byte included
        bool held = false;
        uint32_t check = 1;
        std::array<uint8_t, 4> before{};  // the four source bytes before input
    };

    // Output inflated ahead for small reads, and zlib's failure right after it.
    struct Ahead {
        std::unique_ptr<uint8_t[]> bytes;  // made at the first small read
        size_t position = 0;
        size_t end = 0;
        int failure = Z_OK;
        std::optional<bool> readEndingAtFailureRaises;
        KeptState start;
    };

    void Restart();
    // zlib's inflate over what next_out and next_in give, with the data check made here.
    int InflateStep();
    // The four source bytes before zlib's next input byte (at the stream's end, its trailer),
    // without reading the source again.
    std::array<uint8_t, 4> InputBefore() const;
    // Moves the source back to where this stream has read it, if someone moved it.
    void FollowSource();
    // Takes the next up to most source bytes as input, holding back the last.
    bool Refill(size_t most = kBufferSize);
    // Gives zlib the held byte, or else the next block; false when the source has no more.
    bool GiveInput();
    // Inflates into out until count bytes are delivered or no more can come; gives zlib input
    // when it asks with room left, unless stopAtInput and it has delivered bytes already.
    // code is zlib's last answer, negative when it failed right after the bytes delivered.
    size_t Inflate(uint8_t* out, size_t count, bool stopAtInput, int& code);
    // What the plain stream's last inflate call of a read does past the read's last byte: go
    // on with the input it has, the held byte included. zlib's answer.
    int LookAhead();
    // A read's bytes beyond those inflated ahead, inflated straight into out.
    size_t InflateDirect(uint8_t* out, size_t count);
    // One read as the plain stream's, after the first step of every read.
    size_t ReadOnce(uint8_t* out, size_t count);
    // The end of a read that took the last byte inflated ahead.
    void EndAtAheadEnd();
    void InflateAhead();
    size_t TakeAhead(uint8_t* out, size_t count);
    void KeepState();
    // Whether a read ending right where the failure lies raises: inflates up to there again
    // from the state kept when the block began, as that read would.
    bool ReadEndingAtFailureRaises();

    // The source when it is a memory stream: its bytes are then inflated where they lie
    // instead of being copied into the input buffer first.
    platform::MemoryStream* memorySource_;
    uint64_t delivered_ = 0;
    uint32_t check_ = 1;  // the Adler-32 of all output so far
    // The four source bytes before the input buffer's block; a memory source needs none.
    std::array<uint8_t, 4> beforeBlock_{};
    bool held_ = false;  // the input block's last byte, in the input after what zlib was given
    Ahead ahead_;
};

}  // namespace png
