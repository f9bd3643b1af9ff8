// How the decompression stream reads.
//
// Every read delivers, comes up short and raises exactly where a plain stream would that
// inflates only what each read asks for, into the caller's buffer, with an input buffer of
// 65536 bytes filled from the source in blocks counted from where the stream began reading it
// (the source's position when the stream was made, its start after a restart): it refills when
// zlib has used up its block, at the start of a read or when zlib asks for input with room left.
// So a read
// - delivers all it asks for, unless the source has no more bytes, the compressed stream has
//   ended or it asks for a preset dictionary (which PNG does not allow); a read that starts
//   when zlib has used up the source's last byte delivers nothing, though zlib may hold more;
// - raises EZDecompressionError with zlib's text when zlib fails before the read's last byte,
//   or past it, in what zlib does with the input it holds before it needs room to write.
// The test TZDecompressionStream.ReadsAsThePlainStreamAroundInputBlockBoundaries in
// tests/png/DecompressionStreamTest.cpp holds this, read for read, against such a plain stream
// (its ReferenceInflater), for streams that end, are cut, damaged or broken within 8 bytes of an
// input block boundary; ReadsDeliverAndRaiseAsIfEachInflatedOnlyWhatItDelivers there does for
// streams damaged anywhere, read in pieces of mixed sizes.
//
// Reads of 1024 bytes or more inflate straight into the caller's buffer. Smaller ones are served
// from a block of up to 64 KiB inflated ahead, which gives zlib input only before its first
// byte: it stops where zlib asks for input. And the last byte of every input block, a block of
// one byte too, is held back until zlib asks for it. Within a block, then, zlib has the same
// input wherever a read ends, and the read that ends at the block's end goes on past it as the
// plain one would. A failure met inflating ahead raises in the read that needs a byte beyond it;
// whether the read that ends right at it raises is answered by inflating up to there again from
// zlib's state kept when the block began, over the input read again from the source.
//
// zlib's own data check is turned off: the check of the output is made here, faster, and
// compared with the stream's trailer when zlib reports the end. zlib reports the end only once
// it has read the whole trailer itself, so a wrong check fails in the inflate call that takes
// the trailer's last byte, where zlib's own check would, with the same text ("data error").
//
// Memory: the input buffer (64 KiB, only for a source that is not a memory stream); from the
// first small read on, the block inflated ahead (64 KiB) and the kept copy of zlib's state
// (about 40 KiB: its window and its tables).
#include "png/PNGZLIB.h"

#include "png/Adler32.h"
#include "png/ByteOrder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace png {

namespace {

// zlib's failures are the negative codes; its own text names each.
int Check(int code) {
    if (code < 0) throw EZDecompressionError(zError(code));
    return code;
}

constexpr const char* kInvalidStreamOperation = "Invalid stream operation";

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
    if (ahead_.start.kept) inflateEnd(&ahead_.start.zstream);
    inflateEnd(&zstream_);
}

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.next_in = nullptr;
    zstream_.avail_in = 0;
    held_ = false;
    beforeBlock_ = {};
    source_.SetPosition(0);
    sourcePosition_ = 0;
    delivered_ = 0;
    check_ = 1;
    ahead_.position = ahead_.end = 0;
    ahead_.failure = Z_OK;
    ahead_.readEndingAtFailureRaises.reset();
}

void TZDecompressionStream::FollowSource() {
    if (source_.Position() != sourcePosition_) source_.SetPosition(sourcePosition_);
    // Input taken in place may have moved if the source was written to since.
    if (memorySource_ != nullptr && zstream_.avail_in + (held_ ? 1 : 0) != 0)
        zstream_.next_in =
            const_cast<uint8_t*>(memorySource_->Memory()) +
            (static_cast<size_t>(sourcePosition_) - zstream_.avail_in - (held_ ? 1 : 0));
}

bool TZDecompressionStream::Refill(size_t most) {
    size_t got = 0;
    if (memorySource_ != nullptr) {
        // The same step, taken in place: the source's bytes are already in memory.
        const size_t length = memorySource_->Length();
        const size_t position = static_cast<size_t>(sourcePosition_);
        got = position < length ? std::min(most, length - position) : 0;
        zstream_.next_in = const_cast<uint8_t*>(memorySource_->Memory()) + position;
        memorySource_->Seek(static_cast<int64_t>(got), platform::SeekOrigin::Current);
    } else {
        if (!buffer_)
            buffer_.reset(new uint8_t[kBufferSize]);  // only a source not in memory needs it
        beforeBlock_ = InputBefore();                 // zlib has taken the whole block
        got = source_.Read(buffer_.get(), most);
        zstream_.next_in = buffer_.get();
    }
    sourcePosition_ += static_cast<int64_t>(got);
    held_ = got != 0;  // a block of one byte too: zlib must not take it before it asks for it
    zstream_.avail_in = static_cast<uInt>(got - (held_ ? 1 : 0));
    return got != 0;
}

bool TZDecompressionStream::GiveInput() {
    if (!held_) return Refill();
    held_ = false;
    zstream_.avail_in = 1;  // it follows the input zlib has taken
    return true;
}

int TZDecompressionStream::InflateStep() {
    const uint8_t* const out = zstream_.next_out;
    const int code = inflate(&zstream_, Z_NO_FLUSH);
    check_ = Adler32(check_, out, static_cast<size_t>(zstream_.next_out - out));
    if (code != Z_STREAM_END) return code;
    // As zlib's own check: every call at the end fails once the trailer differs.
    const std::array<uint8_t, 4> trailer = InputBefore();
    return ReadU32BE(trailer.data()) == check_ ? code : Z_DATA_ERROR;
}

std::array<uint8_t, 4> TZDecompressionStream::InputBefore() const {
    const uint8_t* const start = memorySource_ != nullptr ? memorySource_->Memory() : buffer_.get();
    const size_t inBlock =
        zstream_.next_in != nullptr ? static_cast<size_t>(zstream_.next_in - start) : 0;
    const size_t fromBlock = std::min<size_t>(inBlock, 4);
    std::array<uint8_t, 4> bytes{};
    std::copy(beforeBlock_.end() - (4 - fromBlock), beforeBlock_.end(), bytes.begin());
    std::copy(zstream_.next_in - fromBlock, zstream_.next_in, bytes.end() - fromBlock);
    return bytes;
}

size_t TZDecompressionStream::Inflate(uint8_t* out, size_t count, bool stopAtInput, int& code) {
    size_t done = 0;
    for (;;) {
        const size_t ask = std::min<size_t>(count - done, UINT_MAX);
        zstream_.next_out = out + done;
        zstream_.avail_out = static_cast<uInt>(ask);
        code = InflateStep();
        done += ask - zstream_.avail_out;
        if (code == Z_BUF_ERROR) code = Z_OK;  // no progress without input
        // Complete, wanting a dictionary that PNG never supplies, failed, or full.
        if (code != Z_OK || done == count) return done;
        // Stopped with room left: zlib asks for input.
        if (zstream_.avail_out != 0 && ((stopAtInput && done != 0) || !GiveInput())) return done;
    }
}

int TZDecompressionStream::LookAhead() {
    if (zstream_.avail_in == 0) {
        if (!held_) return Z_OK;
        held_ = false;
        zstream_.avail_in = 1;
    }
    uint8_t none = 0;
    zstream_.next_out = &none;
    zstream_.avail_out = 0;
    const int code = InflateStep();
    return code == Z_BUF_ERROR ? Z_OK : code;
}

void TZDecompressionStream::KeepState() {
    KeptState& kept = ahead_.start;
    if (kept.kept) inflateEnd(&kept.zstream);
    kept.kept = false;
    Check(inflateCopy(&kept.zstream, &zstream_));
    kept.kept = true;
    kept.output = delivered_;
    kept.held = held_;
    kept.check = check_;
    kept.before = InputBefore();
    kept.inputLeft = zstream_.avail_in + (held_ ? 1 : 0);
    kept.input = sourcePosition_ - static_cast<int64_t>(kept.inputLeft);
}

void TZDecompressionStream::InflateAhead() {
    if (!ahead_.bytes) ahead_.bytes = std::make_unique<uint8_t[]>(kAheadBytes);
    KeepState();
    int code = Z_OK;
    ahead_.position = 0;
    ahead_.end = Inflate(ahead_.bytes.get(), kAheadBytes, true, code);
    if (code < 0) ahead_.failure = code;
}

size_t TZDecompressionStream::TakeAhead(uint8_t* out, size_t count) {
    const size_t step = std::min(count, ahead_.end - ahead_.position);
    if (step != 0) std::memcpy(out, ahead_.bytes.get() + ahead_.position, step);
    ahead_.position += step;
    delivered_ += step;
    return step;
}

bool TZDecompressionStream::ReadEndingAtFailureRaises() {
    if (!ahead_.readEndingAtFailureRaises) {
        KeptState& kept = ahead_.start;
        source_.SetPosition(kept.input);
        TZDecompressionStream replay(source_);
        inflateEnd(&replay.zstream_);
        Check(inflateCopy(&replay.zstream_, &kept.zstream));
        // The copy's input lies in this stream's buffer; the replay reads its own, the rest of
        // the block zlib was in, preceded by the four bytes kept.
        replay.zstream_.next_in = nullptr;
        replay.zstream_.avail_in = 0;
        replay.beforeBlock_ = kept.before;
        replay.Refill(kept.inputLeft);
        replay.held_ = kept.held;
        replay.check_ = kept.check;
        replay.zstream_.avail_in = static_cast<uInt>(kept.inputLeft - (kept.held ? 1 : 0));
        std::vector<uint8_t> scratch(ahead_.end);
        int code = Z_OK;
        replay.Inflate(scratch.data(), scratch.size(), true, code);
        if (code == Z_OK) code = replay.LookAhead();
        ahead_.readEndingAtFailureRaises = code < 0;
        source_.SetPosition(sourcePosition_);
    }
    return *ahead_.readEndingAtFailureRaises;
}

void TZDecompressionStream::EndAtAheadEnd() {
    if (ahead_.failure == Z_OK) {
        const int code = LookAhead();
        if (code >= 0) return;
        ahead_.failure = code;
        ahead_.readEndingAtFailureRaises = true;
    }
    if (ReadEndingAtFailureRaises()) throw EZDecompressionError(zError(ahead_.failure));
}

size_t TZDecompressionStream::InflateDirect(uint8_t* out, size_t count) {
    int code = Z_OK;
    const size_t got = Inflate(out, count, false, code);
    delivered_ += got;
    if (code == Z_OK && got == count) code = LookAhead();
    Check(code);
    return got;
}

size_t TZDecompressionStream::ReadOnce(uint8_t* out, size_t count) {
    size_t done = TakeAhead(out, count);
    while (done < count) {
        Check(ahead_.failure);
        if (count - done >= kDirectReadBytes) return done + InflateDirect(out + done, count - done);
        InflateAhead();
        const size_t got = TakeAhead(out + done, count - done);
        if (got == 0) {  // no more can come
            Check(ahead_.failure);
            return done;
        }
        done += got;
    }
    if (ahead_.position == ahead_.end) EndAtAheadEnd();
    return done;
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    if (count == 0) return 0;
    FollowSource();
    // Every read starts by giving zlib input when it has none.
    if (zstream_.avail_in == 0 && !GiveInput()) return 0;
    return ReadOnce(static_cast<uint8_t*>(buffer), count);
}

size_t TZDecompressionStream::ReadPieces(void* buffer, size_t pieceBytes, size_t pieces) {
    if (pieceBytes == 0 || pieces == 0) return 0;
    FollowSource();
    if (zstream_.avail_in == 0 && !GiveInput()) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // Reads that end before the last byte inflated ahead only copy: zlib has input for each
    // one's start, and each one's look past its end would find what the block's inflating did.
    const size_t ahead = ahead_.end - ahead_.position;
    const size_t inside = ahead == 0 ? 0 : std::min(pieces, (ahead - 1) / pieceBytes);
    if (inside != 0) return TakeAhead(out, inside * pieceBytes);
    return ReadOnce(out, pieceBytes);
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
