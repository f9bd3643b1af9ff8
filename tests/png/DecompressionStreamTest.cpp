// The decompression stream: inflating from memory and other sources, restarting, and reads that
// deliver, come up short and raise as if each inflated only what it delivers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>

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
    // The copy goes on from where other stands, over the same compressed bytes.
    ReferenceInflater(const ReferenceInflater& other)
        : compressed_(other.compressed_), consumed_(other.consumed_) {
        inflateCopy(&zstream_, const_cast<z_stream*>(&other.zstream_));
    }
    ReferenceInflater& operator=(const ReferenceInflater&) = delete;
    ReferenceInflater(ReferenceInflater&&) = delete;
    ReferenceInflater& operator=(ReferenceInflater&&) = delete;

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

    // The input bytes zlib has taken so far.
    size_t InputUsed() const { return consumed_ - zstream_.avail_in; }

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
// some beyond the 64 KiB blocks inflated ahead; a long one, beyond 1 MiB of output, is damaged
// near its end only.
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

// The reference after a first read, and the bytes that read delivered.
struct Lead {
    ReferenceInflater reference;
    Bytes output;
};

// Reads the stream and the reference alike, each read the size next(reference) gives, until one
// raises, comes up short or next() gives 0; fails at the first read whose outcomes differ. Gives
// in inputUsed the input the reference took up to there. With a lead, the stream first reads as
// much as the lead's reference has in one read, and the reads go on from there.
template <class NextCount>
::testing::AssertionResult ReadsAlike(const Bytes& compressed, bool fromMemory, NextCount next,
                                      size_t* inputUsed = nullptr, const Lead* lead = nullptr) {
    platform::MemoryStream memory;
    Fill(memory, compressed);
    VectorStream other(compressed);
    TZDecompressionStream stream(fromMemory ? static_cast<platform::Stream&>(memory) : other);
    ReferenceInflater reference = lead != nullptr ? lead->reference : ReferenceInflater(compressed);
    // Kept from call to call: a fresh MiB for every long read would cost more than the reading.
    static Bytes expected, actual;
    if (lead != nullptr) {
        const size_t count = lead->output.size();
        if (actual.size() < count) actual.resize(count);
        if (stream.Read(actual.data(), count) != count ||
            !std::equal(lead->output.begin(), lead->output.end(), actual.begin()))
            return ::testing::AssertionFailure() << "the first read differs";
    }
    for (int read = 0;; ++read) {
        const size_t count = next(std::as_const(reference));
        if (inputUsed != nullptr) *inputUsed = reference.InputUsed();
        if (count == 0) return ::testing::AssertionSuccess();
        const int64_t at = stream.Position();
        if (expected.size() < count) {
            expected.resize(count);
            actual.resize(count);
        }
        const char* failure = nullptr;
        const size_t expectedBytes = reference.Read(expected.data(), count, failure);
        const std::string expectedFailure = failure != nullptr ? failure : "";
        if (inputUsed != nullptr) *inputUsed = reference.InputUsed();
        size_t actualBytes = 0;
        std::string actualFailure;
        try {
            actualBytes = stream.Read(actual.data(), count);
        } catch (const EZDecompressionError& e) {
            actualFailure = e.Message();
        }
        if (actualFailure != expectedFailure ||
            (expectedFailure.empty() &&
             (actualBytes != expectedBytes ||
              !std::equal(actual.begin(), actual.begin() + long(actualBytes), expected.begin()))))
            return ::testing::AssertionFailure()
                   << "read " << read << " of " << count << " at " << at << ": " << actualBytes
                   << " bytes, failure \"" << actualFailure << "\", expected " << expectedBytes
                   << " bytes, failure \"" << expectedFailure << '"';
        if (!expectedFailure.empty() || expectedBytes < count) return ::testing::AssertionSuccess();
    }
}

// Reads of mixed sizes (one byte, short rows, long rows straight into the buffer) deliver and
// raise exactly as the reference does, read for read, from memory and from other sources.
TEST(TZDecompressionStream, ReadsDeliverAndRaiseAsIfEachInflatedOnlyWhatItDelivers) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 150; ++trial) {
        const Bytes compressed = DamagedStream(random, trial % 75 == 0);
        EXPECT_TRUE(
            ReadsAlike(compressed, trial % 2 == 0,
                       [&](const ReferenceInflater&) {
                           const size_t sizes[] = {1, 1 + random() % 40, 100 + random() % 5000};
                           return sizes[random() % 3];
                       }))
            << "trial " << trial;
    }
}

constexpr size_t kBlock = TCustomZStream::kBufferSize;

// Bytes that compress about as well as one in noiseOneIn of them is noise.
Bytes MixedBytes(size_t size, unsigned noiseOneIn) {
    std::mt19937 random(5);
    Bytes raw(size);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(random() % noiseOneIn == 0 ? random() : i / 7);
    return raw;
}

// raw as deflate blocks that end at a byte boundary, without a last block.
Bytes FlushedBlocks(const Bytes& raw) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes blocks(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = const_cast<uint8_t*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = blocks.data();
    z.avail_out = uInt(blocks.size());
    deflate(&z, Z_SYNC_FLUSH);
    blocks.resize(blocks.size() - z.avail_out);
    deflateEnd(&z);
    return blocks;
}

// A zlib stream of exactly length bytes: raw's blocks, then a last stored block of filler bytes
// that brings it there, and the checksum of all.
Bytes EndingAt(const Bytes& raw, const Bytes& blocks, size_t length) {
    const size_t filler = length - (2 + blocks.size() + 5 + 4);
    EXPECT_LE(filler, 65535u);
    const Bytes fill(filler, 'f');
    uLong check = adler32(1, raw.data(), uInt(raw.size()));
    check = adler32(check, fill.data(), uInt(fill.size()));
    return Concat(
        {{0x78, 0x9C},
         blocks,
         {1, uint8_t(filler), uint8_t(filler >> 8), uint8_t(~filler), uint8_t(~filler >> 8)},
         fill,
         {uint8_t(check >> 24), uint8_t(check >> 16), uint8_t(check >> 8), uint8_t(check)}});
}

// A zlib stream of raw's blocks, then a stored block of filler bytes, then at position a stored
// block whose length and its complement do not match: zlib fails there.
Bytes BrokenAt(const Bytes& blocks, size_t position) {
    const size_t filler = position - (2 + blocks.size() + 5);
    EXPECT_LE(filler, 65535u);
    return Concat(
        {{0x78, 0x9C},
         blocks,
         {0, uint8_t(filler), uint8_t(filler >> 8), uint8_t(~filler), uint8_t(~filler >> 8)},
         Bytes(filler, 'f'),
         {1, 4, 0, 4, 0},
         Bytes(12, 'x')});
}

// What inflating the first input bytes gives.
size_t OutputBefore(const Bytes& compressed, size_t input) {
    const Bytes first(compressed.begin(), compressed.begin() + long(input));
    ReferenceInflater reference(first);
    size_t total = 0;
    Bytes out(1 << 20);
    const char* failure = nullptr;
    while (const size_t got = reference.Read(out.data(), out.size(), failure)) total += got;
    return total;
}

// Reads the stream up to 1000 input bytes before the boundary in one read, then on in pieces of
// 1, 101 and 1200 bytes as the reference does, from memory and from another source, until the
// reference has taken 16 input bytes past the boundary or a read raises or comes up short. The
// pieces reach the boundary: they end past it, or within 16 bytes before it, where the data
// ends or zlib fails.
void ReadsAlikeInPieces(const Bytes& compressed, size_t boundary, const std::string& name) {
    Lead lead{ReferenceInflater(compressed), Bytes(OutputBefore(compressed, boundary - 1000))};
    const char* failure = nullptr;
    ASSERT_EQ(lead.reference.Read(lead.output.data(), lead.output.size(), failure),
              lead.output.size());
    ASSERT_LT(lead.reference.InputUsed(), boundary);
    for (const bool fromMemory : {true, false})
        for (const size_t piece : {1, 101, 1200}) {
            const auto next = [&](const ReferenceInflater& reference) -> size_t {
                return reference.InputUsed() <= boundary + 16 ? piece : 0;
            };
            const std::string what = name + ", pieces of " + std::to_string(piece) +
                                     (fromMemory ? " from memory" : " from another source");
            size_t inputUsed = 0;
            EXPECT_TRUE(ReadsAlike(compressed, fromMemory, next, &inputUsed, &lead)) << what;
            EXPECT_GE(inputUsed + 16, boundary) << what << ": the pieces end before the boundary";
        }
}

// The plain stream takes its input in 64 KiB blocks from the stream's start: where a stream ends
// or fails near a block's end decides which read comes up short or raises. Streams cut, damaged,
// ending, ending with a wrong checksum, or broken (zlib fails at a block's header) within 8 bytes
// of a block boundary, read up to near there in one read and then in pieces past it, with the
// output at the boundary below and beyond 1 MiB.
TEST(TZDecompressionStream, ReadsAsThePlainStreamAroundInputBlockBoundaries) {
    struct Data {
        const char* name;
        size_t bytes;
        unsigned noiseOneIn;
    };
    for (const Data& data : {Data{"below 1 MiB", 150000, 4}, Data{"beyond 1 MiB", 1200000, 32}}) {
        const Bytes raw = MixedBytes(data.bytes, data.noiseOneIn);
        const Bytes compressed = Compress(raw, 6);
        const Bytes blocks = FlushedBlocks(raw);
        const size_t inside = (compressed.size() - 9) / kBlock * kBlock;
        const size_t above = (compressed.size() + 19 + kBlock - 1) / kBlock * kBlock;
        ASSERT_GE(inside, kBlock);
        EXPECT_EQ(OutputBefore(compressed, inside) > (1u << 20), data.bytes > (1u << 20));
        for (int offset = -8; offset <= 8; ++offset) {
            const Bytes cut(compressed.begin(), compressed.begin() + long(inside) + offset);
            Bytes damaged = compressed;
            damaged[inside + size_t(offset)] ^= 0x55;
            const Bytes ending = EndingAt(raw, blocks, above + size_t(offset));
            Bytes wrongCheck = ending;
            wrongCheck.back() ^= 1;
            const Bytes broken = BrokenAt(blocks, above + size_t(offset));
            const struct {
                const char* kind;
                const Bytes& bytes;
                size_t boundary;
            } streams[] = {{"cut", cut, inside},
                           {"damaged", damaged, inside},
                           {"ending", ending, above},
                           {"ending with a wrong checksum", wrongCheck, above},
                           {"with a broken block", broken, above}};
            for (const auto& stream : streams)
                ReadsAlikeInPieces(
                    stream.bytes, stream.boundary,
                    std::string(data.name) + ", " + stream.kind + " at " + std::to_string(offset));
        }
    }
}

// ReadPieces delivers, over its calls, what reads of its piece size deliver up to the first that
// comes up short and before one of them raises, and then raises as that one does: it never
// loses a piece to a failure that lies just after it.
TEST(TZDecompressionStream, ReadPiecesDeliversWhatReadsOfThePieceSizeWouldBeforeAFailure) {
    std::mt19937 random(12);
    int failures = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const Bytes compressed = DamagedStream(random, trial == 0);
        const size_t piece = std::array<size_t, 4>{1, 2, 7, 101}[random() % 4];
        ReferenceInflater reference(compressed);
        ReadOutcome expected;
        Bytes bytes(piece);
        const char* failure = nullptr;
        for (size_t got = piece; got == piece && !failure;) {
            got = reference.Read(bytes.data(), piece, failure);
            if (!failure)
                expected.bytes.insert(expected.bytes.end(), bytes.begin(),
                                      bytes.begin() + long(got));
        }
        if (failure) expected.failure = failure;
        platform::MemoryStream memory;
        Fill(memory, compressed);
        TZDecompressionStream stream(memory);
        ReadOutcome actual;
        actual.failure =
            Outcome([&] {
                const size_t pieces = 1 + random() % 50000;
                Bytes out(pieces * piece);
                while (const size_t got = stream.ReadPieces(out.data(), piece, pieces))
                    actual.bytes.insert(actual.bytes.end(), out.begin(), out.begin() + long(got));
                return Bytes{};
            }).failure;
        ASSERT_EQ(actual, expected) << "trial " << trial;
        failures += !expected.failure.empty();
    }
    EXPECT_GT(failures, 30);  // the damage did make zlib fail, at all sorts of places
}

}  // namespace
