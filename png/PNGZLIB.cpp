#include "png/PNGZLIB.h"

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
    : TCustomZStream(source),
      memorySource_(dynamic_cast<platform::MemoryStream*>(&source)),
      startPosition_(sourcePosition_) {
    Check(inflateInit(&zstream_));
}

TZDecompressionStream::~TZDecompressionStream() {
    if (hasKept_) inflateEnd(&kept_);
    inflateEnd(&zstream_);
}

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.avail_in = 0;
    source_.SetPosition(0);
    sourcePosition_ = 0;
    startPosition_ = 0;
    delivered_ = 0;
    readSinceStart_ = false;
    aheadPosition_ = aheadEnd_ = 0;
    lastByteHeld_ = false;
    lastByteWantedAt_.reset();
    failure_ = Z_OK;
    readEndingAtFailureRaises_.reset();
    if (hasKept_) inflateEnd(&kept_);
    hasKept_ = false;
}

void TZDecompressionStream::FollowSource() {
    if (source_.Position() != sourcePosition_) source_.SetPosition(sourcePosition_);
    // Input taken in place may have moved if the source was written to since.
    if (memorySource_ != nullptr && zstream_.avail_in != 0)
        zstream_.next_in =
            const_cast<uint8_t*>(memorySource_->Memory()) +
            (static_cast<size_t>(sourcePosition_) - zstream_.avail_in - (lastByteHeld_ ? 1 : 0));
}

bool TZDecompressionStream::Refill() {
    size_t got = 0;
    if (memorySource_ != nullptr) {
        // The same 65536-byte step, taken in place: the source's bytes are already in memory.
        const size_t length = memorySource_->Length();
        const size_t position = static_cast<size_t>(sourcePosition_);
        got = position < length ? std::min(kBufferSize, length - position) : 0;
        zstream_.next_in = const_cast<uint8_t*>(memorySource_->Memory()) + position;
        memorySource_->Seek(static_cast<int64_t>(got), platform::SeekOrigin::Current);
    } else {
        if (!buffer_)
            buffer_.reset(new uint8_t[kBufferSize]);  // only a source not in memory needs it
        got = source_.Read(buffer_.get(), kBufferSize);
        zstream_.next_in = buffer_.get();
    }
    sourcePosition_ += static_cast<int64_t>(got);
    lastByteHeld_ = watchLastByte_ && got != 0 && sourcePosition_ == source_.Size();
    zstream_.avail_in = static_cast<uInt>(got - (lastByteHeld_ ? 1 : 0));
    return zstream_.avail_in != 0;
}

size_t TZDecompressionStream::OfferLastByte(uint8_t* out, size_t room, int& code) {
    code = Z_OK;
    size_t done = 0;
    if (room != 0) {  // on without input as far as zlib can
        zstream_.next_out = out;
        zstream_.avail_out = static_cast<uInt>(std::min<size_t>(room, UINT_MAX));
        code = inflate(&zstream_, Z_NO_FLUSH);
        done = room - zstream_.avail_out;
        if (code == Z_BUF_ERROR) code = Z_OK;  // no progress without input
        if (code != Z_OK) return done;
    }
    // Without room zlib takes the byte only while it decodes, as the look past a read's last
    // byte does.
    const uint64_t at = zstream_.total_out;
    zstream_.avail_in = 1;
    lastByteHeld_ = false;
    zstream_.next_out = out + done;
    zstream_.avail_out = 0;
    code = inflate(&zstream_, Z_NO_FLUSH);
    if (code == Z_BUF_ERROR) code = Z_OK;
    if (zstream_.avail_in == 0 || code != Z_OK) {
        lastByteWantedAt_ = at;
        if (code == Z_OK && done < room) {  // on with room, as the call that took it would go
            zstream_.next_out = out + done;
            zstream_.avail_out = static_cast<uInt>(std::min<size_t>(room - done, UINT_MAX));
            code = inflate(&zstream_, Z_NO_FLUSH);
            done = room - zstream_.avail_out;
            if (code == Z_BUF_ERROR) code = Z_OK;
        }
    } else if (done < room) {
        // It copies the byte out of a stored block: the read that delivers it takes it.
        lastByteWantedAt_ = at + 1;
    } else {  // it waits for room: held back again
        zstream_.avail_in = 0;
        lastByteHeld_ = true;
    }
    return done;
}

size_t TZDecompressionStream::Inflate(uint8_t* out, size_t count, int& code) {
    code = Z_OK;
    size_t delivered = 0;
    while (delivered < count) {
        if (zstream_.avail_in == 0 && lastByteHeld_) {
            delivered += OfferLastByte(out + delivered, count - delivered, code);
            if (code != Z_OK) break;
            continue;
        }
        if (zstream_.avail_in == 0 && !Refill()) break;  // the compressed data has run out
        const size_t ask = std::min<size_t>(count - delivered, UINT_MAX);
        zstream_.next_out = out + delivered;
        zstream_.avail_out = static_cast<uInt>(ask);
        code = inflate(&zstream_, Z_NO_FLUSH);
        delivered += ask - zstream_.avail_out;
        // No further call could make progress: the stream is complete, it wants a dictionary
        // that PNG never supplies, or it failed.
        if (code == Z_STREAM_END || code == Z_NEED_DICT || code < 0) return delivered;
    }
    // zlib's look past the last byte delivered may want the held byte, as it would have taken
    // it in this very call.
    if (delivered == count && code == Z_OK && lastByteHeld_ && zstream_.avail_in == 0)
        OfferLastByte(out + delivered, 0, code);
    return delivered;
}

void TZDecompressionStream::KeepState() {
    if (hasKept_) {
        if (zstream_.total_out - keptOutput_ < kKeepStateEvery) return;
        inflateEnd(&kept_);
        hasKept_ = false;
    }
    Check(inflateCopy(&kept_, &zstream_));
    hasKept_ = true;
    keptOutput_ = zstream_.total_out;
    keptInput_ = sourcePosition_ - zstream_.avail_in - (lastByteHeld_ ? 1 : 0);
}

void TZDecompressionStream::InflateAhead() {
    if (!ahead_) ahead_ = std::make_unique<uint8_t[]>(kAheadBytes);
    KeepState();
    int code = Z_OK;
    aheadPosition_ = 0;
    aheadEnd_ = Inflate(ahead_.get(), kAheadBytes, code);
    if (code < 0) failure_ = code;
}

size_t TZDecompressionStream::TakeAhead(uint8_t* out, size_t count) {
    const size_t step = std::min(count, aheadEnd_ - aheadPosition_);
    if (step != 0) std::memcpy(out, ahead_.get() + aheadPosition_, step);
    aheadPosition_ += step;
    delivered_ += step;
    return step;
}

uint64_t TZDecompressionStream::UsedUpFrom() const {
    if (!lastByteWantedAt_) return UINT64_MAX;
    return readSinceStart_ ? *lastByteWantedAt_ : std::max<uint64_t>(*lastByteWantedAt_, 1);
}

bool TZDecompressionStream::ReadEndingAtFailureRaises() {
    if (!readEndingAtFailureRaises_) {
        uint64_t left = delivered_ + (aheadEnd_ - aheadPosition_) - keptOutput_;
        source_.SetPosition(keptInput_);
        TZDecompressionStream replay(source_);
        replay.watchLastByte_ = false;  // inflating as reads did before ahead
        inflateEnd(&replay.zstream_);
        Check(inflateCopy(&replay.zstream_, &kept_));
        replay.zstream_.avail_in = 0;
        std::vector<uint8_t> scratch(kAheadBytes);
        int code = Z_OK;
        while (left != 0 && code >= 0) {
            const size_t step = static_cast<size_t>(std::min<uint64_t>(left, kAheadBytes));
            const size_t got = replay.Inflate(scratch.data(), step, code);
            if (got == 0) break;
            left -= got;
        }
        readEndingAtFailureRaises_ = code < 0;
        source_.SetPosition(sourcePosition_);
    }
    return *readEndingAtFailureRaises_;
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    if (count == 0) return 0;
    FollowSource();
    if (delivered_ >= UsedUpFrom()) return 0;
    readSinceStart_ = true;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = TakeAhead(out, count);
    if (done < count && failure_ == Z_OK) {
        if (count - done >= kDirectReadBytes) {
            int code = Z_OK;
            const size_t got = Inflate(out + done, count - done, code);
            delivered_ += got;
            done += got;
            if (code < 0) throw EZDecompressionError(zError(code));
        } else {
            InflateAhead();
            done += TakeAhead(out + done, count - done);
        }
    }
    // A failure found ahead raises in the read that needs a byte beyond it, and in the one
    // that ends right where it lies when inflating only that far runs into it.
    if (failure_ != Z_OK && aheadPosition_ == aheadEnd_ &&
        (done < count || ReadEndingAtFailureRaises()))
        throw EZDecompressionError(zError(failure_));
    return done;
}

size_t TZDecompressionStream::ReadBytewise(void* buffer, size_t count) {
    if (count == 0) return 0;
    FollowSource();
    if (aheadPosition_ == aheadEnd_ && failure_ == Z_OK && delivered_ < UsedUpFrom())
        InflateAhead();
    const uint64_t usedUpFrom = UsedUpFrom();
    if (delivered_ >= usedUpFrom) return 0;
    readSinceStart_ = true;
    size_t available = static_cast<size_t>(
        std::min<uint64_t>(aheadEnd_ - aheadPosition_, usedUpFrom - delivered_));
    if (failure_ != Z_OK && count >= aheadEnd_ - aheadPosition_ &&
        available == aheadEnd_ - aheadPosition_) {
        // The read of the last byte before the failure may raise already.
        if (available != 0 && ReadEndingAtFailureRaises()) --available;
        if (available == 0) throw EZDecompressionError(zError(failure_));
    }
    return TakeAhead(static_cast<uint8_t*>(buffer), std::min(count, available));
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
