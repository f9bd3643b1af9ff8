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
// ReadPieces stands for many reads of one size (the scanlines of short rows) with one call of
// inflate over all of them. The bytes are the same. Only where zlib runs out of the source's
// input or fails can the reads differ from one such call, and only at a piece's end: whether
// the read ending there already took the source's last byte, or already failed, looking past
// its end. Those two questions are answered by inflating again from zlib's state kept when the
// input block began, over the same block: once, where the source ends or zlib fails.
//
// zlib's own data check is turned off: the check of the output is made here, faster, and
// compared with the stream's trailer when zlib reports the end. zlib reports the end only once
// it has read the whole trailer itself, so a wrong check fails in the inflate call that takes
// the trailer's last byte, where zlib's own check would, with the same text ("data error").
//
// Memory: the input buffer (64 KiB, only for a source that is not a memory stream); for
// ReadPieces the kept copy of zlib's state (about 40 KiB: its window and its tables).
#include "png/PNGZLIB.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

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

// Inflating again writes its output here, a part at a time: only where zlib stands counts.
constexpr size_t kReplayBytes = 65536;

}  // namespace

TCustomZStream::TCustomZStream(platform::Stream& source)
    : source_(source), sourcePosition_(source.Position()) {
    zstream_.next_in = nullptr;
    zstream_.avail_in = 0;
}

TZDecompressionStream::TZDecompressionStream(platform::Stream& source)
    : TCustomZStream(source), memorySource_(dynamic_cast<platform::MemoryStream*>(&source)) {
    Check(inflateInit(&zstream_));
    Check(inflateValidate(&zstream_, 0));
}

TZDecompressionStream::~TZDecompressionStream() {
    DropCheckpoint();
    inflateEnd(&zstream_);
}

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.next_in = nullptr;
    zstream_.avail_in = 0;
    blockStart_ = 0;
    beforeBlock_ = {};
    source_.SetPosition(0);
    sourcePosition_ = 0;
    delivered_ = 0;
    check_ = 1;
    failure_ = Z_OK;
    DropCheckpoint();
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
    DropCheckpoint();  // a checkpoint lies within one block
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

int TZDecompressionStream::InflateStep(z_stream& zstream, uint32_t& check) const {
    const uint8_t* const out = zstream.next_out;
    const int code = inflate(&zstream, Z_NO_FLUSH);
    check = Adler32(check, out, static_cast<size_t>(zstream.next_out - out));
    if (code != Z_STREAM_END) return code;
    // As zlib's own check: every call at the end fails once the trailer differs.
    const std::array<uint8_t, 4> trailer = InputBefore(zstream.next_in);
    return ReadU32BE(trailer.data()) == check ? code : Z_DATA_ERROR;
}

size_t TZDecompressionStream::Inflate(z_stream& zstream, uint32_t& check, uint8_t* out,
                                      size_t count, int& code) const {
    size_t done = 0;
    for (;;) {
        const size_t ask = std::min<size_t>(count - done, UINT_MAX);
        zstream.next_out = out + done;
        zstream.avail_out = static_cast<uInt>(ask);
        code = InflateStep(zstream, check);
        done += ask - zstream.avail_out;
        if (code != Z_OK || done == count || zstream.avail_out != 0) return done;
    }
}

void TZDecompressionStream::KeepCheckpoint(uint64_t output) {
    DropCheckpoint();
    Check(inflateCopy(&checkpoint_.zstream, &zstream_));
    checkpoint_.kept = true;
    checkpoint_.output = output;
    checkpoint_.check = check_;
    checkpoint_.input = sourcePosition_ - zstream_.avail_in;
    checkpoint_.inputLeft = zstream_.avail_in;
}

void TZDecompressionStream::DropCheckpoint() {
    if (checkpoint_.kept) inflateEnd(&checkpoint_.zstream);
    checkpoint_.kept = false;
}

TZDecompressionStream::Replay::Replay(const TZDecompressionStream& stream, bool withholdLastByte)
    : stream_(stream), check_(stream.checkpoint_.check), output_(stream.checkpoint_.output) {
    Check(inflateCopy(&zstream_, const_cast<z_stream*>(&stream.checkpoint_.zstream)));
    zstream_.next_in = const_cast<uint8_t*>(stream.InputAt(stream.checkpoint_.input));
    zstream_.avail_in = stream.checkpoint_.inputLeft - (withholdLastByte ? 1 : 0);
}

TZDecompressionStream::Replay::~Replay() { inflateEnd(&zstream_); }

int TZDecompressionStream::Replay::InflateTo(uint64_t output) {
    std::vector<uint8_t> scratch(
        static_cast<size_t>(std::min<uint64_t>(kReplayBytes, output - output_)));
    int code = Z_OK;
    while (output_ < output && code == Z_OK) {
        const size_t ask =
            static_cast<size_t>(std::min<uint64_t>(output - output_, scratch.size()));
        const size_t got = stream_.Inflate(zstream_, check_, scratch.data(), ask, code);
        output_ += got;
        if (got != ask) break;  // zlib asks for input
    }
    return code;
}

bool TZDecompressionStream::Replay::TakesLastByteWithoutRoom() {
    zstream_.avail_in = 1;
    uint8_t none = 0;
    zstream_.next_out = &none;
    zstream_.avail_out = 0;
    stream_.InflateStep(zstream_, check_);
    return zstream_.avail_in == 0;
}

size_t TZDecompressionStream::PiecesBeforeFailure(uint64_t start, size_t done, size_t pieceBytes,
                                                  size_t count, int code) {
    size_t before = done / pieceBytes;
    // Failing right at a piece's end: the call that filled the last piece failed looking past
    // it; at another piece's end, that piece's read fails if zlib, inflating only up to there,
    // fails before it needs room to write. Right after new input, the next piece's read fails:
    // the one before ended when zlib had used up the input before.
    if (done == count ||
        (before != 0 && done % pieceBytes == 0 && start + done > checkpoint_.output &&
         Replay(*this, false).InflateTo(start + done) < 0))
        --before;
    if (before == 0) throw EZDecompressionError(zError(code));
    failure_ = code;
    return before * pieceBytes;
}

size_t TZDecompressionStream::PiecesBeforeSourceEnd(uint64_t start, size_t done,
                                                    size_t pieceBytes) const {
    if (done < pieceBytes) return done;
    // Without the source's last byte, zlib writes up to where it needs it. A read ending later
    // took that byte to write; one ending right there takes it looking past its end unless zlib
    // takes it only with room to write (a stored block). After a read that took it, the next
    // starts without input and delivers nothing.
    Replay replay(*this, true);
    replay.InflateTo(start + done);
    const uint64_t needs = replay.Output();
    if (needs == start + done) return done;  // the byte adds nothing
    uint64_t taken = (needs - start + pieceBytes - 1) / pieceBytes * pieceBytes;
    if (start + taken == needs &&
        (taken == 0 || needs == checkpoint_.output || !replay.TakesLastByteWithoutRoom()))
        taken += pieceBytes;
    return static_cast<size_t>(std::min<uint64_t>(taken, done));
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    return ReadPieces(buffer, count, 1);
}

size_t TZDecompressionStream::ReadPieces(void* buffer, size_t pieceBytes, size_t pieces) {
    if (pieceBytes == 0 || pieces == 0) return 0;
    if (failure_ != Z_OK) throw EZDecompressionError(zError(std::exchange(failure_, Z_OK)));
    FollowSource();
    // Every read starts by giving zlib input when it has none.
    if (zstream_.avail_in == 0 && !Refill()) return 0;
    pieces = std::min(pieces, SIZE_MAX / pieceBytes);
    const bool batched = pieces > 1;
    const uint64_t start = delivered_;
    if (batched && !checkpoint_.kept) KeepCheckpoint(start);
    auto* const out = static_cast<uint8_t*>(buffer);
    const size_t count = pieceBytes * pieces;
    size_t done = 0;
    for (;;) {
        int code = Z_OK;
        done += Inflate(zstream_, check_, out + done, count - done, code);
        if (code < 0) {
            done = PiecesBeforeFailure(start, done, pieceBytes, count, code);
            break;
        }
        // Complete, wanting a dictionary that PNG never supplies, or full.
        if (code != Z_OK || done == count) break;
        // zlib asks for input with room left.
        if (!Refill()) {
            if (batched) done = PiecesBeforeSourceEnd(start, done, pieceBytes);
            break;
        }
        if (batched) KeepCheckpoint(start + done);
    }
    delivered_ = start + done;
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
