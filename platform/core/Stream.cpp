/*
 * Implements byte streams over memory and over a file opened for reading. The shared calls in
 * Stream rest on the virtual Read, Write and Seek, and turn a short transfer into an exception.
 * Each stream keeps its own position: the memory stream grows its storage when bytes are written
 * at or past the end, while the file stream passes its position to pread and never relies on the
 * descriptor's own offset. Seeking in a file therefore leaves the buffered block usable.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Exception.h"
#include "platform/core/NativePath.h"

namespace platform {

namespace {

constexpr const char* kReadFailed = "Fehler beim Lesen aus dem Stream";

}  // namespace

// Finds the length by seeking to the end and back, so the position is briefly moved and then
// restored.
int64_t Stream::Size() {
    const int64_t position = Position();
    const int64_t size = Seek(0, SeekOrigin::End);
    SetPosition(position);
    return size;
}

void Stream::ReadBuffer(void* buffer, size_t count) {
    // A short read has already moved the position when this raises. A count of zero never reaches
    // Read.
    if (count != 0 && Read(buffer, count) != count) throw EReadError(kReadFailed);
}

void Stream::WriteBuffer(const void* buffer, size_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw EStreamError("Fehler beim Schreiben in den Stream");
}

size_t MemoryStream::Read(void* buffer, size_t count) {
    // The position can lie past the end, after a Seek or a shrinking SetSize; the subtraction
    // would then wrap around.
    const size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    count = std::min(count, available);
    if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return 0;
    // Zeroes only the gap before the position, since the copy fills the rest. With 4 bytes held
    // and the position at 10, writing 3 makes the length 13: bytes 4 to 9 are zeroed, 10 to 12
    // copied.
    Grow(position_ + count, position_);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t base = origin == SeekOrigin::Beginning ? 0
                         : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                         : static_cast<int64_t>(bytes_.size());
    // An offset before the beginning stops at 0, where FileStream raises instead. Going past the
    // end is allowed and grows nothing until a write.
    position_ = static_cast<size_t>(std::max<int64_t>(0, base + offset));
    return static_cast<int64_t>(position_);
}

void MemoryStream::CopyFrom(Stream& source, size_t count) {
    constexpr size_t kStep = size_t{1} << 20;
    while (count != 0) {
        // A step is at most 1 MiB or the length already held, whichever is more. Copying 5 MiB
        // into an empty stream takes steps of 1, 1, 2 and 1 MiB.
        const size_t step = std::min(count, std::max(kStep, bytes_.size()));
        Grow(position_ + step, position_);
        source.ReadBuffer(bytes_.data() + position_, step);
        position_ += step;
        count -= step;
    }
}

void MemoryStream::SetSize(size_t size) {
    // The caller writes none of the new bytes, so the second argument has Grow zero them all.
    if (size > bytes_.size())
        Grow(size, size);
    else
        bytes_.resize(size);
}

void MemoryStream::Grow(size_t size, size_t writtenFrom) {
    const size_t end = bytes_.size();
    if (size <= end) return;
    bytes_.resize(size);
    if (writtenFrom > end) std::memset(bytes_.data() + end, 0, std::min(writtenFrom, size) - end);
}

void MemoryStream::SetCapacity(size_t capacity) { bytes_.reserve(capacity); }

void MemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

namespace {

// The bytes read at offset. A failing read raises: taken for the file's end, it would make the
// file look cut short (a folder, a FIFO, which cannot be read at an offset, a disk error).
size_t ReadAt(int file, uint8_t* buffer, size_t count, int64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(file, buffer, count, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR)
            throw EReadError(std::string(kReadFailed) + ": " + std::strerror(errno));
    }
}

}  // namespace

// Without blocking: a FIFO put where a file was looked at opens at once, and its first read fails.
FileStream::FileStream(const std::string& path)
    : file_(NamesAFile(path) ? ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                             : -1) {
    // When NamesAFile refuses the path, open is not called and errno says nothing about it, so
    // ENOENT serves as the reason.
    if (file_ < 0)
        throw EFOpenError("Die Datei \"" + path + "\" kann nicht geöffnet werden: " +
                          std::strerror(NamesAFile(path) ? errno : ENOENT));
}

FileStream::~FileStream() { ::close(file_); }

bool FileStream::FillBlock() {
    if (!block_) block_ = std::make_unique<uint8_t[]>(kBlockSize);
    // A read that fails leaves no block: the old one's bytes may be overwritten in part.
    blockLength_ = 0;
    const size_t got = ReadAt(file_, block_.get(), kBlockSize, position_);
    blockStart_ = position_;
    blockLength_ = got;
    return got != 0;
}

size_t FileStream::Read(void* buffer, size_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t delivered = 0;
    // Each pass takes what the block holds at the position, reads a large remainder directly, or
    // refills the block for the next pass to copy from. With 10 bytes left in the block, a request
    // for 100000 copies those 10 and then asks pread for 99990. The end of the file stops the loop
    // with a short count.
    while (delivered < count) {
        const size_t wanted = count - delivered;
        if (position_ >= blockStart_ && position_ < blockStart_ + int64_t(blockLength_)) {
            const size_t offset = static_cast<size_t>(position_ - blockStart_);
            const size_t step = std::min(wanted, blockLength_ - offset);
            std::memcpy(out + delivered, block_.get() + offset, step);
            delivered += step;
            position_ += int64_t(step);
        } else if (wanted >= kBlockSize) {
            const size_t got = ReadAt(file_, out + delivered, wanted, position_);
            if (got == 0) break;
            delivered += got;
            position_ += int64_t(got);
        } else if (!FillBlock()) {
            break;
        }
    }
    return delivered;
}

// The file is open for reading only; returning 0 makes WriteBuffer raise for any count but zero.
size_t FileStream::Write(const void*, size_t) { return 0; }

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = position_;
    if (origin == SeekOrigin::Beginning) {
        base = 0;
    } else if (origin == SeekOrigin::End) {
        struct stat status {};
        if (::fstat(file_, &status) != 0) throw EStreamError(std::strerror(errno));
        base = status.st_size;
    }
    // Checked before the assignment, so a refused seek leaves the position as it was.
    if (base + offset < 0) throw EStreamError(std::strerror(EINVAL));
    position_ = base + offset;
    return position_;
}

}  // namespace platform
