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
    : source_(source), sourcePosition_(source.Position()), buffer_(new uint8_t[kBufferSize]) {
    zstream_.next_in = buffer_.get();
    zstream_.avail_in = 0;
}

TZDecompressionStream::TZDecompressionStream(platform::Stream& source) : TCustomZStream(source) {
    Check(inflateInit(&zstream_));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&zstream_); }

void TZDecompressionStream::Restart() {
    Check(inflateReset(&zstream_));
    zstream_.next_in = buffer_.get();
    zstream_.avail_in = 0;
    source_.SetPosition(0);
    sourcePosition_ = 0;
}

size_t TZDecompressionStream::Read(void* buffer, size_t count) {
    if (source_.Position() != sourcePosition_) source_.SetPosition(sourcePosition_);
    auto* out = static_cast<uint8_t*>(buffer);
    size_t delivered = 0;
    while (delivered < count) {
        if (zstream_.avail_in == 0) {
            const size_t got = source_.Read(buffer_.get(), kBufferSize);
            if (got == 0) break;  // the compressed data has run out
            sourcePosition_ += static_cast<int64_t>(got);
            zstream_.next_in = buffer_.get();
            zstream_.avail_in = static_cast<uInt>(got);
        }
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

size_t TZDecompressionStream::Write(const void*, size_t) { throw EZDecompressionError(kInvalidStreamOperation); }

int64_t TZDecompressionStream::Seek(int64_t offset, platform::SeekOrigin origin) {
    if (offset == 0 && origin == platform::SeekOrigin::Beginning) {
        Restart();
        return 0;
    }
    if (offset == 0 && origin == platform::SeekOrigin::Current) return static_cast<int64_t>(zstream_.total_out);
    throw EZDecompressionError(kInvalidStreamOperation);
}

}  // namespace png
