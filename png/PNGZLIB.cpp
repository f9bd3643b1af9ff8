// How the decompression stream reads.
//
// A read is the plain one: it inflates into the caller's buffer, calling zlib's inflate while
// there is room left, and gives zlib the next block of input (65536 bytes from the source,
// counted from where the stream began reading it) whenever zlib has used up the one it has, at
// the read's start or when zlib asks for input with room left. So a read
// - delivers all it asks for, unless the source has no more bytes, the compressed stream has
//   ended or it asks for a preset dictionary (which PNG does not allow); a read that starts
//   when zlib has used up the source's last byte delivers nothing, though zlib may hold more;
// - raises EZDecompressionError with zlib's text when an inflate call fails: before the read's
//   last byte, or past it, in what zlib does with the input it has before it needs room to
//   write.
//
// ReadPieces stands for many reads of one size (the scanlines of short rows). It inflates them
// in steps of whole pieces, each in one call over the input zlib has: the bytes are the same, and
// so is where zlib stands after a step's last piece, since each read too would have gone on as
// far as zlib goes before it needs room to write. Only when zlib fails or uses up its input
// within a step can its reads differ from that call, in which read comes up short or fails (a
// read that took the last byte looking past its end leaves the next one without input, though
// zlib may hold more): then zlib's state from before the step is taken back and its pieces are
// read one read after another. A step is about half of what the input left is likely to give, so
// that the one in which an input block runs out is short.
//
// zlib's own data check is turned off: the check of the output is made here, faster, and
// compared with the stream's trailer when zlib reports the end. zlib reports the end only once
// it has read the whole trailer itself, so a wrong check fails in the inflate call that takes
// the trailer's last byte, where zlib's own check would, with the same text ("data error").
//
// Memory: the input buffer (64 KiB, only for a source that is not a memory stream); during
// ReadPieces a copy of zlib's state (about 40 KiB: its window and its tables).
#include "png/PNGZLIB.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "png/Adler32.h"
#include "png/ByteOrder.h"

namespace png {

namespace {

// zlib's failures are the negative codes; its own text names each.
int Check(int code) {
    if (code < 0) throw EZDecompressionError(zError(code));
    return code;
}

constexpr const char* kInvalidStreamOperation = "Invalid stream operation";

// The most output of one step of ReadPieces: the copy of zlib's state before it costs little
// beside this.
constexpr size_t kMostInOneGo = 65536;

}  // namespace

TCustomZStream::TCustomZStream(platform::Stream& source)
    : source_(source), sourcePosition_(source.Position()) {
    zstream_.next_in = nullptr;
    zstream_.avail_in = 0;
}

TZDecompressionStream::TZDecompressionStream(platform::Stream& source)
    : TCustomZStream(source),
      memorySource_(dynamic_cast<platform::MemoryStream*>(&source)),
      sourceStart_(sourcePosition_) {
    Check(inflateInit(&zstream_));
    Check(inflateValidate(&zstream_, 0));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&zstream_); }

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.next_in = nullptr;
    zstream_.avail_in = 0;
    blockStart_ = 0;
    beforeBlock_ = {};
    source_.SetPosition(0);
    sourcePosition_ = 0;
    sourceStart_ = 0;
    delivered_ = 0;
    check_ = 1;
}

void TZDecompressionStream::FollowSource() {
    if (source_.Position() != sourcePosition_) source_.SetPosition(sourcePosition_);
    // Input taken in place may have moved if the source was written to since.
    if (memorySource_ != nullptr && zstream_.avail_in != 0)
        zstream_.next_in = const_cast<uint8_t*>(InputAt(sourcePosition_ - zstream_.avail_in));
}

const uint8_t* TZDecompressionStream::InputAt(int64_t position) const {
    if (memorySource_ != nullptr) return memorySource_->Memory() + position;
    return buffer_.get() + (position - blockStart_);
}

bool TZDecompressionStream::Refill() {
    size_t got = 0;
    if (memorySource_ != nullptr) {
        // The same step, taken in place: the source's bytes are already in memory.
        const size_t length = memorySource_->Length();
        const size_t position = static_cast<size_t>(sourcePosition_);
        got = position < length ? std::min(kBufferSize, length - position) : 0;
        memorySource_->Seek(static_cast<int64_t>(got), platform::SeekOrigin::Current);
    } else {
        if (!buffer_)
            buffer_.reset(new uint8_t[kBufferSize]);  // only a source not in memory needs it
        const std::array<uint8_t, 4> before = InputBefore(zstream_.next_in);
        got = source_.Read(buffer_.get(), kBufferSize);
        if (got != 0) beforeBlock_ = before;  // zlib has taken the whole block
    }
    if (got == 0) return false;
    blockStart_ = sourcePosition_;
    sourcePosition_ += static_cast<int64_t>(got);
    zstream_.next_in = const_cast<uint8_t*>(InputAt(blockStart_));
    zstream_.avail_in = static_cast<uInt>(got);
    return true;
}

std::array<uint8_t, 4> TZDecompressionStream::InputBefore(const uint8_t* next) const {
    const uint8_t* const start = memorySource_ != nullptr ? memorySource_->Memory() : buffer_.get();
    const size_t inBlock = next != nullptr ? static_cast<size_t>(next - start) : 0;
    const size_t fromBlock = std::min<size_t>(inBlock, 4);
    std::array<uint8_t, 4> bytes{};
    std::copy(beforeBlock_.end() - (4 - fromBlock), beforeBlock_.end(), bytes.begin());
    std::copy(next - fromBlock, next, bytes.end() - fromBlock);
    return bytes;
}

int TZDecompressionStream::InflateStep() {
    const uint8_t* const out = zstream_.next_out;
    const int code = inflate(&zstream_, Z_NO_FLUSH);
    check_ = Adler32(check_, out, static_cast<size_t>(zstream_.next_out - out));
    if (code != Z_STREAM_END) return code;
    // As zlib's own check: every call at the end fails once the trailer differs.
    const std::array<uint8_t, 4> trailer = InputBefore(zstream_.next_in);
    return ReadU32BE(trailer.data()) == check_ ? code : Z_DATA_ERROR;
}

size_t TZDecompressionStream::Inflate(uint8_t* out, size_t count, int& code) {
    size_t done = 0;
    for (;;) {
        const size_t ask = std::min<size_t>(count - done, UINT_MAX);
        zstream_.next_out = out + done;
        zstream_.avail_out = static_cast<uInt>(ask);
        code = InflateStep();
        done += ask - zstream_.avail_out;
        if (code != Z_OK || done == count || zstream_.avail_out != 0) return done;
    }
}

TZDecompressionStream::Kept::Kept(const TZDecompressionStream& stream)
    : check(stream.check_),
      delivered(stream.delivered_),
      blockStart(stream.blockStart_),
      blockEnd(stream.sourcePosition_),
      beforeBlock(stream.beforeBlock_),
      inputLeft(stream.zstream_.avail_in) {
    Check(inflateCopy(&zstream, const_cast<z_stream*>(&stream.zstream_)));
}

TZDecompressionStream::Kept::~Kept() { inflateEnd(&zstream); }

void TZDecompressionStream::Restore(const Kept& kept) {
    inflateEnd(&zstream_);
    Check(inflateCopy(&zstream_, const_cast<z_stream*>(&kept.zstream)));
    check_ = kept.check;
    delivered_ = kept.delivered;
    // The input block zlib was in, read again if the buffer holds a later one by now.
    if (memorySource_ == nullptr && blockStart_ != kept.blockStart) {
        source_.SetPosition(kept.blockStart);
        source_.Read(buffer_.get(), static_cast<size_t>(kept.blockEnd - kept.blockStart));
    }
    source_.SetPosition(kept.blockEnd);
    blockStart_ = kept.blockStart;
    sourcePosition_ = kept.blockEnd;
    beforeBlock_ = kept.beforeBlock;
    zstream_.next_in = const_cast<uint8_t*>(InputAt(kept.blockEnd - kept.inputLeft));
    zstream_.avail_in = kept.inputLeft;
}

size_t TZDecompressionStream::ReadOnce(uint8_t* out, size_t count, int& code) {
    code = Z_OK;
    // Every read starts by giving zlib input when it has none.
    if (zstream_.avail_in == 0 && !Refill()) return 0;
    size_t done = 0;
    for (;;) {
        done += Inflate(out + done, count - done, code);
        if (code < 0) return 0;
        // Complete, wanting a dictionary that PNG never supplies, or full; or zlib asks for
        // input with room left and the source has no more.
        if (code != Z_OK || done == count || !Refill()) break;
    }
    delivered_ += done;
    return done;
}

size_t TZDecompressionStream::ReadEach(uint8_t* out, size_t pieceBytes, size_t pieces, int& code) {
    size_t done = 0;
    for (size_t piece = 0; piece < pieces; ++piece) {
        const size_t got = ReadOnce(out + done, pieceBytes, code);
        if (code < 0) return done;
        done += got;
        if (got != pieceBytes) break;
    }
    return done;
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    if (count == 0) return 0;
    FollowSource();
    int code = Z_OK;
    const size_t done = ReadOnce(static_cast<uint8_t*>(buffer), count, code);
    Check(code);
    return done;
}

size_t TZDecompressionStream::ReadPieces(void* buffer, size_t pieceBytes, size_t pieces) {
    if (pieces == 1) return Read(buffer, pieceBytes);
    if (pieceBytes == 0 || pieces == 0) return 0;
    FollowSource();
    auto* const out = static_cast<uint8_t*>(buffer);
    pieces = std::min(pieces, SIZE_MAX / pieceBytes);
    size_t done = 0;
    while (pieces != 0) {
        // A step of pieces in one call of inflate, about half of what the input zlib has is
        // likely to give, so that the step in which it runs out is short.
        if (zstream_.avail_in == 0 && !Refill()) break;
        const uint64_t taken =
            static_cast<uint64_t>(sourcePosition_ - sourceStart_) - zstream_.avail_in;
        const uint64_t likely = uint64_t{zstream_.avail_in} *
                                std::max<uint64_t>(1, delivered_ / std::max<uint64_t>(1, taken));
        const size_t step = static_cast<size_t>(std::clamp<uint64_t>(
            likely / 2 / pieceBytes, 1, std::min<size_t>(pieces, kMostInOneGo / pieceBytes + 1)));
        const Kept before(*this);
        int code = Z_OK;
        const size_t got = Inflate(out + done, step * pieceBytes, code);
        if (zstream_.avail_in != 0 && (code > 0 || (code == Z_OK && got == step * pieceBytes))) {
            delivered_ += got;
            done += got;
            // With input left, zlib had some at every piece's end too: each read of the step
            // would have inflated the same, looking past its end as far as zlib goes before it
            // needs room to write; the end of the data ends the reads too.
            if (code != Z_OK) break;
            pieces -= step;
            continue;
        }
        // Read for read from the state before the step.
        Restore(before);
        const size_t read = ReadEach(out + done, pieceBytes, step, code);
        if (code < 0) {
            if (done + read == 0) Check(code);
            // The pieces before the one that fails, leaving zlib where they leave it.
            Restore(before);
            done += ReadEach(out + done, pieceBytes, read / pieceBytes, code);
            break;
        }
        done += read;
        if (read != step * pieceBytes) break;
        pieces -= step;
    }
    return done;
}

size_t TZDecompressionStream::Write(const void*, size_t) {
    throw EZDecompressionError(kInvalidStreamOperation);
}

int64_t TZDecompressionStream::Seek(int64_t offset, platform::SeekOrigin origin) {
    if (offset == 0 && origin == platform::SeekOrigin::Beginning) {
        Restart();
        return 0;
    }
    if (offset == 0 && origin == platform::SeekOrigin::Current)
        return static_cast<int64_t>(delivered_);
    throw EZDecompressionError(kInvalidStreamOperation);
}

}  // namespace png
