// The decompression stream: inflating from memory and other sources, restarting, and reads that
// deliver and raise as if each inflated only what it delivers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "png/PNGZLIB.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;

// A source that is not a memory stream goes through the 65536-byte input buffer.
class VectorStream : public platform::Stream {
public:
    explicit VectorStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    size_t Read(void* buffer, size_t count) override {
        count = std::min(count, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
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
    Bytes bytes_;
    size_t position_ = 0;
};

TEST(TZDecompressionStream, ReadsOtherSourcesThroughItsBuffer) {
    Bytes raw(300000);
    std::mt19937 random(3);
    for (uint8_t& b : raw) b = uint8_t(random() % 16);
    const Bytes compressed = Compress(raw);
    ASSERT_GT(compressed.size(), 2 * TCustomZStream::kBufferSize);
    VectorStream source(compressed);
    TZDecompressionStream stream(source);
    Bytes out(raw.size() + 1);
    EXPECT_EQ(stream.Read(out.data(), out.size()), raw.size());
    out.resize(raw.size());
    EXPECT_EQ(out, raw);
    EXPECT_EQ(source.reads, int((compressed.size() + TCustomZStream::kBufferSize - 1) /
                                TCustomZStream::kBufferSize));
}

TEST(TZDecompressionStream, InflatesRestartsAndFollowsItsSource) {
    Bytes raw(100000);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * i);
    platform::MemoryStream source;
    Fill(source, Compress(raw));
    TZDecompressionStream stream(source);
    Bytes out(raw.size() + 10);
    EXPECT_EQ(stream.Read(out.data(), 1000), 1000u);
    source.SetPosition(3);  // someone moved the source: the next read goes on where it stopped
    EXPECT_EQ(stream.Read(out.data() + 1000, out.size() - 1000), raw.size() - 1000);
    out.resize(raw.size());
    EXPECT_EQ(out, raw);
    EXPECT_EQ(stream.Position(), int64_t(raw.size()));
    stream.SetPosition(0);
    Bytes again(10);
    EXPECT_EQ(stream.Read(again.data(), 10), 10u);
    EXPECT_EQ(again, Bytes(raw.begin(), raw.begin() + 10));
    EXPECT_THROW(stream.Seek(5, platform::SeekOrigin::Beginning), EZDecompressionError);
    EXPECT_THROW(stream.Write(again.data(), 1), EZDecompressionError);
}

// What one read did: the bytes it delivered, or zlib's text when it raised.
struct ReadOutcome {
    Bytes bytes;
    std::string failure;

    friend bool operator==(const ReadOutcome&, const ReadOutcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ReadOutcome& outcome) {
        return out << outcome.bytes.size() << " bytes, failure \"" << outcome.failure << '"';
    }
};

// The reference: every read inflates just what it delivers and raises when zlib fails on the
// way, taking its input in 65536-byte steps like the stream.
class ReferenceInflater {
public:
    explicit ReferenceInflater(const Bytes& compressed) : compressed_(compressed) {
        inflateInit(&zstream_);
    }
    ~ReferenceInflater() { inflateEnd(&zstream_); }
    ReferenceInflater(const ReferenceInflater&) = delete;
    ReferenceInflater& operator=(const ReferenceInflater&) = delete;

    ReadOutcome Read(size_t count) {
        Bytes out(count);
        const char* failure = nullptr;
        out.resize(Read(out.data(), count, failure));
        return {failure ? Bytes{} : out, failure ? failure : ""};
    }

    // The bytes delivered, or 0 with zlib's text in failure.
    size_t Read(uint8_t* out, size_t count, const char*& failure) {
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
            if (code < 0) {
                failure = zError(code);
                return 0;
            }
            if (code == Z_STREAM_END || code == Z_NEED_DICT) break;
        }
        return done;
    }

private:
    const Bytes& compressed_;
    size_t consumed_ = 0;
    z_stream zstream_{};
};

template <class Read>
ReadOutcome Outcome(Read read) {
    try {
        return {read(), ""};
    } catch (const EZDecompressionError& e) {
        return {{}, e.Message()};
    }
}

// Compressed data of every kind of fault: intact, cut short, with bytes changed anywhere (zlib
// then fails at all sorts of places, or runs to the end), with data after its end. Mostly short,
// some beyond the 64 KiB blocks inflated ahead; a long one is damaged near its end only, beyond
// the first 1 MiB step of the state kept for answering where a failure raises.
Bytes DamagedStream(std::mt19937& random, bool longDamagedNearTheEnd = false) {
    Bytes raw(longDamagedNearTheEnd ? 1100000 + random() % 100000
              : random() % 6 == 0   ? 70000 + random() % 140000
                                    : random() % 3000);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(random() % 4 == 0 ? random() : i / 7);
    Bytes compressed = Compress(raw, int(random() % 10));
    switch (longDamagedNearTheEnd ? 2 : random() % 5) {
        case 0: compressed.resize(random() % (compressed.size() + 1)); break;
        case 1: compressed.insert(compressed.end(), {1, 2, 3}); break;
        case 2:  // near the end, where zlib takes the last bytes
            compressed[compressed.size() - 1 - random() % std::min<size_t>(compressed.size(), 8)] ^=
                uint8_t(1 + random() % 255);
            compressed.resize(compressed.size() - random() % 3);
            break;
        default:
            for (unsigned flips = 1 + random() % 3; flips != 0; --flips)
                compressed[random() % compressed.size()] ^= uint8_t(1 + random() % 255);
    }
    return compressed;
}

// Reads of mixed sizes (one byte, short rows, long rows straight into the buffer) deliver and
// raise exactly as the reference does, read for read, from memory and from other sources.
TEST(TZDecompressionStream, ReadsDeliverAndRaiseAsIfEachInflatedOnlyWhatItDelivers) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 150; ++trial) {
        const Bytes compressed = DamagedStream(random, trial % 75 == 0);
        platform::MemoryStream memory;
        Fill(memory, compressed);
        VectorStream other(compressed);
        TZDecompressionStream stream(trial % 2 == 0 ? static_cast<platform::Stream&>(memory)
                                                    : other);
        ReferenceInflater reference(compressed);
        for (int read = 0;; ++read) {
            const size_t sizes[] = {1, 1 + random() % 40, 100 + random() % 5000};
            const size_t count = sizes[random() % 3];
            const ReadOutcome expected = reference.Read(count);
            const ReadOutcome actual = Outcome([&] {
                Bytes out(count);
                out.resize(stream.Read(out.data(), count));
                return out;
            });
            ASSERT_EQ(actual, expected) << "trial " << trial << ", read " << read;
            if (!expected.failure.empty() || expected.bytes.size() < count) break;
        }
    }
}

// ReadBytewise delivers, over its calls, what one-byte reads deliver before one of them raises,
// and then raises as that one does: it never loses a byte to a failure that lies just after it.
TEST(TZDecompressionStream, ReadBytewiseDeliversWhatOneByteReadsWouldBeforeAFailure) {
    std::mt19937 random(12);
    int failures = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const Bytes compressed = DamagedStream(random, trial == 0);
        ReferenceInflater reference(compressed);
        ReadOutcome expected;
        uint8_t byte = 0;
        const char* failure = nullptr;
        while (reference.Read(&byte, 1, failure) == 1) expected.bytes.push_back(byte);
        if (failure) expected.failure = failure;
        platform::MemoryStream memory;
        Fill(memory, compressed);
        TZDecompressionStream stream(memory);
        ReadOutcome actual;
        actual.failure =
            Outcome([&] {
                Bytes out(1 + random() % 100000);
                while (const size_t got = stream.ReadBytewise(out.data(), out.size()))
                    actual.bytes.insert(actual.bytes.end(), out.begin(), out.begin() + long(got));
                return Bytes{};
            }).failure;
        ASSERT_EQ(actual, expected) << "trial " << trial;
        failures += !expected.failure.empty();
    }
    EXPECT_GT(failures, 30);  // the damage did make zlib fail, at all sorts of places
}

}  // namespace
