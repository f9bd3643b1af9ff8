#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/UninitialisedHugePageAllocator.h"

namespace platform {

enum class SeekOrigin { Beginning, Current, End };

// A byte stream with a position. Read delivers what it can; ReadBuffer insists on all of it.
class Stream {
public:
    virtual ~Stream() = default;

    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, SeekOrigin::Beginning); }
    int64_t Size();

    // Raises EReadError when the stream ends before count bytes.
    void ReadBuffer(void* buffer, size_t count);
    void WriteBuffer(const void* buffer, size_t count);
};

// A growable stream in memory.
class MemoryStream : public Stream {
public:
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;

    // Copies count bytes from source to the current position, straight into this stream's
    // storage. Storage grows with the bytes that arrive, so a bogus count on a short source
    // raises EReadError without first reserving the whole count.
    void CopyFrom(Stream& source, size_t count);

    void Clear();
    // Sets the length: bytes beyond are dropped, new ones are zero; the position stays.
    void SetSize(size_t size);
    // Reserves storage for capacity bytes, so that growing up to there does not reallocate.
    void SetCapacity(size_t capacity);
    const uint8_t* Memory() const { return bytes_.data(); }
    uint8_t* Memory() { return bytes_.data(); }
    size_t Length() const { return bytes_.size(); }

private:
    // Grows the storage to size: the bytes from the old end up to writtenFrom are zeroed, the
    // rest are the caller's to write. Chunk data is so read in without being cleared first.
    void Grow(size_t size, size_t writtenFrom);

    std::vector<uint8_t, UninitialisedHugePageAllocator<uint8_t>> bytes_;
    size_t position_ = 0;
};

// A file opened for reading. Opening failures raise EFOpenError, failing reads EReadError with
// the system's reason (a FIFO, which cannot be read at an offset, among them). Small reads are
// served from a block of the file read at once, so reading a file in many small pieces (a PNG's
// chunk frames) costs no system call per piece; large reads go straight into the caller's buffer.
class FileStream : public Stream {
public:
    static constexpr size_t kBlockSize = 65536;

    explicit FileStream(const std::string& path);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;

private:
    // Reads the block that starts at the position; false at the end of the file.
    bool FillBlock();

    int file_;
    int64_t position_ = 0;
    std::unique_ptr<uint8_t[]> block_;  // made at the first small read
    int64_t blockStart_ = 0;            // file offset of the block's first byte
    size_t blockLength_ = 0;
};

}  // namespace platform
