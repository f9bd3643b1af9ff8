#include "png/PNGZLIB.h"

#include <algorithm>
#include <climits>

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
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&zstream_); }

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.avail_in = 0;
    source_.SetPosition(0);
    sourcePosition_ = 0;
}

bool TZDecompressionStream::Refill() {
    size_t got;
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
    zstream_.avail_in = static_cast<uInt>(got);
    return got != 0;
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    if (source_.Position() != sourcePosition_) source_.SetPosition(sourcePosition_);
    // Input taken in place may have moved if the source was written to since.
    if (memorySource_ != nullptr && zstream_.avail_in != 0)
        zstream_.next_in = const_cast<uint8_t*>(memorySource_->Memory()) +
                           (static_cast<size_t>(sourcePosition_) - zstream_.avail_in);
    auto* out = static_cast<uint8_t*>(buffer);
    size_t delivered = 0;
    while (delivered < count) {
        if (zstream_.avail_in == 0 && !Refill()) break;  // the compressed data has run out
        const size_t ask = std::min<size_t>(count - delivered, UINT_MAX);
        zstream_.next_out = out + delivered;
        zstream_.avail_out = static_cast<uInt>(ask);
        const int code = Check(inflate(&zstream_, Z_NO_FLUSH));
        delivered += ask - zstream_.avail_out;
        // No further call could make progress: the stream is complete, or it wants a
        // dictionary that PNG never supplies.
        if (code == Z_STREAM_END || code == Z_NEED_DICT) break;
    }
    return delivered;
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
        return static_cast<int64_t>(zstream_.total_out);
    throw EZDecompressionError(kInvalidStreamOperation);
}

}  // namespace png
