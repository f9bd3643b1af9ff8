#pragma once

// The plain decompression stream, and TZDecompressionStream read side by side with it: what the
// differential test and the fuzz target fuzz_zstream hold the stream against.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Stream.h"
#include "png/PNGZLIB.h"

namespace zstreamcheck {

using Bytes = std::vector<uint8_t>;

// A read straight over zlib: inflate into the caller's buffer while it has room, giving zlib
// the next 65536 bytes of the compressed data whenever it has used up what it has (counted from
// the data's start); zlib checks the data itself.
class PlainZStream {
public:
    explicit PlainZStream(const Bytes& compressed) : compressed_(compressed) {
        inflateInit(&zstream_);
    }
    ~PlainZStream() { inflateEnd(&zstream_); }
    PlainZStream(const PlainZStream&) = delete;
    PlainZStream& operator=(const PlainZStream&) = delete;

    // The bytes delivered; raises EZDecompressionError with zlib's text when inflate fails.
    size_t Read(uint8_t* out, size_t count) {
        size_t done = 0;
        while (done < count) {
            if (zstream_.avail_in == 0) {
                const size_t step = std::min<size_t>(65536, compressed_.size() - consumed_);
                if (step == 0) break;
                zstream_.next_in = const_cast<uint8_t*>(compressed_.data() + consumed_);
                zstream_.avail_in = uInt(step);
                consumed_ += step;
            }
            zstream_.next_out = out + done;
            zstream_.avail_out = uInt(count - done);
            const int code = inflate(&zstream_, Z_NO_FLUSH);
            done = count - zstream_.avail_out;
            if (code < 0) throw png::EZDecompressionError(zError(code));
            // Complete, or wanting a dictionary: nothing more comes.
            if (code == Z_STREAM_END || code == Z_NEED_DICT) break;
        }
        return done;
    }

    // The compressed bytes zlib has taken so far.
    size_t InputUsed() const { return consumed_ - zstream_.avail_in; }

private:
    const Bytes& compressed_;
    size_t consumed_ = 0;
    z_stream zstream_{};
};

// A source that is not a memory stream: the stream copies it into its input buffer.
class VectorStream : public platform::Stream {
public:
    explicit VectorStream(const Bytes& bytes) : bytes_(bytes) {}
    size_t Read(void* buffer, size_t count) override {
        count = std::min(count, bytes_.size() - position_);
        if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        ++reads;
        return count;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t offset, platform::SeekOrigin origin) override {
        const int64_t base = origin == platform::SeekOrigin::Beginning ? 0
                             : origin == platform::SeekOrigin::Current ? int64_t(position_)
                                                                       : int64_t(bytes_.size());
        position_ = size_t(std::clamp<int64_t>(base + offset, 0, int64_t(bytes_.size())));
        return int64_t(position_);
    }
    int reads = 0;

private:
    const Bytes& bytes_;
    size_t position_ = 0;
};

// What a read did: the bytes it delivered, or the class and message of what it raised.
struct ReadOutcome {
    size_t bytes = 0;
    std::string raised;
};

template <class Read>
ReadOutcome Outcome(Read read) {
    try {
        return {read(), {}};
    } catch (const platform::Exception& e) {
        return {0, std::string(e.ClassName()) + " \"" + e.Message() + '"'};
    }
}

// TZDecompressionStream over the compressed data, from a memory stream or from another source,
// and the plain stream, read alike.
class SideBySide {
public:
    SideBySide(const Bytes& compressed, bool fromMemory)
        : plain_(compressed), other_(compressed), stream_(Source(compressed, fromMemory)) {}

    // Reads pieces × pieceBytes with ReadPieces (with Read when pieces is 1), and as many plain
    // reads of pieceBytes as it delivered pieces, and the one after them when it came up short,
    // delivered nothing or raised. Empty when both delivered the same bytes and raised the
    // same; otherwise what differs. ended tells whether a read came up short or raised.
    std::string Compare(size_t pieceBytes, size_t pieces, bool& ended) {
        // Kept from call to call: a fresh buffer for every long read would cost more than the
        // reading.
        static Bytes actualBytes, expectedBytes;
        const size_t count = pieceBytes * pieces;
        if (actualBytes.size() < count + pieceBytes) {
            actualBytes.resize(count + pieceBytes);
            expectedBytes.resize(count + pieceBytes);
        }
        const ReadOutcome actual = Outcome([&] {
            return pieces == 1 ? stream_.Read(actualBytes.data(), pieceBytes)
                               : stream_.ReadPieces(actualBytes.data(), pieceBytes, pieces);
        });
        const size_t whole = actual.bytes / pieceBytes;
        ended = !actual.raised.empty() || actual.bytes % pieceBytes != 0 || whole == 0;
        ReadOutcome expected;
        for (size_t k = 0; k < whole + (ended ? 1 : 0); ++k) {
            const ReadOutcome piece = Outcome(
                [&] { return plain_.Read(expectedBytes.data() + expected.bytes, pieceBytes); });
            expected.bytes += piece.bytes;
            expected.raised = piece.raised;
            ended = ended || !piece.raised.empty() || piece.bytes < pieceBytes;
            if (!piece.raised.empty() || piece.bytes < pieceBytes) break;
        }
        const size_t at = delivered_;
        delivered_ += expected.bytes;
        if (actual.bytes == expected.bytes && actual.raised == expected.raised &&
            std::equal(actualBytes.begin(), actualBytes.begin() + long(actual.bytes),
                       expectedBytes.begin()))
            return {};
        return "reading " + std::to_string(pieces) + " x " + std::to_string(pieceBytes) +
               " bytes at " + std::to_string(at) + ": " + Describe(actual) + ", plain " +
               Describe(expected);
    }

    const PlainZStream& Plain() const { return plain_; }

private:
    platform::Stream& Source(const Bytes& compressed, bool fromMemory) {
        if (!fromMemory) return other_;
        memory_.WriteBuffer(compressed.data(), compressed.size());
        memory_.SetPosition(0);
        return memory_;
    }

    static std::string Describe(const ReadOutcome& outcome) {
        return outcome.raised.empty()
                   ? std::to_string(outcome.bytes) + " bytes"
                   : std::to_string(outcome.bytes) + " bytes, then " + outcome.raised;
    }

    PlainZStream plain_;
    platform::MemoryStream memory_;
    VectorStream other_;
    png::TZDecompressionStream stream_;
    size_t delivered_ = 0;
};

// An input of fuzz_zstream: a byte of choices (bit 0: the source is a memory stream), 8 bytes
// of read sizes, used in turn, and the compressed data.
constexpr size_t kInputHead = 9;

// A read size from one byte: the low 4 bits the piece size (1 to 16, times 97 with bit 7, for
// rows read straight into the bitmap), bits 4 to 6 how many pieces.
inline std::pair<size_t, size_t> ReadOf(uint8_t choice) {
    constexpr size_t kPieces[] = {1, 1, 2, 3, 7, 100, 1000, 4681};
    const size_t piece = (1 + (choice & 15)) * ((choice & 0x80) != 0 ? 97 : 1);
    return {piece, kPieces[(choice >> 4) & 7]};
}

// Reads an input's data both ways, in its read sizes, until a read comes up short or raises or
// 4 MiB were asked for (the reads near the data's end are what counts). The first difference,
// or nothing. The input has at least kInputHead bytes.
inline std::string DifferenceOnInput(const uint8_t* data, size_t size) {
    constexpr size_t kMostOutput = size_t{4} << 20;
    const Bytes compressed(data + kInputHead, data + size);
    SideBySide both(compressed, (data[0] & 1) != 0);
    size_t asked = 0;
    bool ended = false;
    for (size_t turn = 0; !ended && asked < kMostOutput; ++turn) {
        const auto [piece, pieces] = ReadOf(data[1 + turn % 8]);
        if (std::string difference = both.Compare(piece, pieces, ended); !difference.empty())
            return difference;
        asked += piece * pieces;
    }
    return {};
}

}  // namespace zstreamcheck
