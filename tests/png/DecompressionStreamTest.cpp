// The decompression stream: inflating from memory and other sources, restarting, and reads that
// deliver, come up short and raise where the plain stream's do, over generated and damaged
// streams in every piece size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "fuzz/PlainZStream.h"
#include "png/PNGZLIB.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;
using zstreamcheck::SideBySide;
using zstreamcheck::VectorStream;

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

// Reads the whole stream side by side with the plain one, each call as next() gives it (piece
// size and count), until a read comes up short or raises. The first difference, or nothing.
template <class Next>
std::string Difference(SideBySide& both, Next next) {
    for (bool ended = false; !ended;) {
        const auto [pieceBytes, pieces] = next();
        if (std::string difference = both.Compare(pieceBytes, pieces, ended); !difference.empty())
            return difference;
    }
    return {};
}

// Piece counts that take turns: single reads, and batches of ReadPieces.
constexpr size_t kPieceCounts[] = {1, 7, 1000};

// Compressed data of every kind of fault: intact, cut short, with bytes changed anywhere (zlib
// then fails at all sorts of places, or runs to the end), with data after its end.
Bytes DamagedStream(std::mt19937& random) {
    Bytes raw(random() % 6 == 0 ? 70000 + random() % 140000 : random() % 3000);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(random() % 4 == 0 ? random() : i / 7);
    Bytes compressed = Compress(raw, int(random() % 10));
    switch (random() % 4) {
        case 0: compressed.resize(random() % (compressed.size() + 1)); break;
        case 1: compressed.insert(compressed.end(), {1, 2, 3}); break;
        default:
            for (unsigned flips = 1 + random() % 3; flips != 0; --flips)
                compressed[random() % compressed.size()] ^= uint8_t(1 + random() % 255);
    }
    return compressed;
}

// Whether the plain stream raises on the way to the end of compressed.
bool PlainRaises(const Bytes& compressed) {
    zstreamcheck::PlainZStream plain(compressed);
    Bytes out(1 << 20);
    return !zstreamcheck::Outcome([&] {
                while (plain.Read(out.data(), out.size()) != 0) {
                }
                return size_t{0};
            }).raised.empty();
}

// Streams damaged anywhere, read in mixed sizes (single reads and batches, short and long) and
// in batches of one piece size, from memory and from another source.
TEST(TZDecompressionStream, ReadsAsThePlainStreamOverDamagedStreams) {
    std::mt19937 random(11);
    int failures = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Bytes compressed = DamagedStream(random);
        const size_t piece = 1 + random() % 16;
        SideBySide mixed(compressed, trial % 2 == 0);
        EXPECT_EQ(Difference(mixed,
                             [&] {
                                 const size_t sizes[] = {1 + random() % 16, 17 + random() % 300,
                                                         1000 + random() % 4000};
                                 return std::pair(sizes[random() % 3],
                                                  kPieceCounts[random() % 3] + random() % 3);
                             }),
                  "")
            << "trial " << trial << ", mixed sizes";
        SideBySide batches(compressed, trial % 2 != 0);
        EXPECT_EQ(Difference(batches, [&] { return std::pair(piece, 1 + random() % 5000); }), "")
            << "trial " << trial << ", pieces of " << piece;
        failures += PlainRaises(compressed) ? 1 : 0;
    }
    EXPECT_GT(failures, 100);  // the damage did make zlib fail, at all sorts of places
}

// The inputs kept for fuzz_zstream, its seeds and those that once showed a difference, read as
// it reads them: stored, fixed and dynamic blocks, cut or with a wrong check, near 64 KiB.
TEST(TZDecompressionStream, ReadsAsThePlainStreamOnTheKeptFuzzInputs) {
    int inputs = 0;
    for (const char* folder : {"corpus-zstream", "regressions-zstream"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(FUZZ_ZSTREAM_INPUTS) / folder)) {
            std::ifstream file(entry.path(), std::ios::binary);
            const Bytes input((std::istreambuf_iterator<char>(file)), {});
            ASSERT_GE(input.size(), zstreamcheck::kInputHead) << entry.path();
            EXPECT_EQ(zstreamcheck::DifferenceOnInput(input.data(), input.size()), "")
                << entry.path().filename();
            ++inputs;
        }
    EXPECT_GE(inputs, 9);
}

constexpr size_t kBlock = TCustomZStream::kBufferSize;

enum class BlockKind { Stored, Fixed, Dynamic };

const char* NameOf(BlockKind kind) {
    return kind == BlockKind::Stored ? "stored" : kind == BlockKind::Fixed ? "fixed" : "dynamic";
}

// raw as deflate blocks of one kind that end at a byte boundary; the last one final if final.
Bytes Deflated(const Bytes& raw, BlockKind kind, bool final) {
    z_stream z{};
    deflateInit2(&z, kind == BlockKind::Stored ? 0 : 6, Z_DEFLATED, -15, 8,
                 kind == BlockKind::Fixed ? Z_FIXED : Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, uLong(raw.size())) + 64);
    z.next_in = const_cast<uint8_t*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Stored blocks, not final, of exactly length bytes (at least 5); filler gets the bytes they
// hold.
Bytes Padding(size_t length, Bytes& filler) {
    Bytes out;
    while (length != 0) {
        const size_t stored = std::min<size_t>(length - 5, 65535);
        const size_t nearEnd = length - 5 - stored;
        // A last block of fewer than 5 bytes cannot be: this one leaves room for it.
        const size_t bytes = nearEnd != 0 && nearEnd < 5 ? stored - 5 : stored;
        out.insert(out.end(),
                   {0, uint8_t(bytes), uint8_t(bytes >> 8), uint8_t(~bytes), uint8_t(~bytes >> 8)});
        out.insert(out.end(), bytes, uint8_t('a' + out.size() % 26));
        filler.insert(filler.end(), out.end() - long(bytes), out.end());
        length -= bytes + 5;
    }
    return out;
}

// Bytes that compress about as well as one in noiseOneIn of them is noise.
Bytes MixedBytes(size_t size, unsigned noiseOneIn, unsigned seed) {
    std::mt19937 random(seed);
    Bytes raw(size);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(random() % noiseOneIn == 0 ? random() : i / 7);
    return raw;
}

// Streams of one kind of blocks: some data, padding, then a last part whose blocks end the
// stream, and the check of all; of any length from the least they take.
class StreamMaker {
public:
    StreamMaker(BlockKind kind, bool beyondOneMiB)
        : StreamMaker(kind, beyondOneMiB ? MixedBytes(1100000, 4096, 1) : MixedBytes(30000, 4, 1),
                      MixedBytes(600, 3, 2)) {}
    StreamMaker(BlockKind kind, Bytes before, Bytes last)
        : before_(std::move(before)),
          last_(std::move(last)),
          deflatedBefore_(Deflated(before_, kind, false)),
          deflatedLast_(Deflated(last_, kind, true)) {}

    // Leaves 16 bytes to spare for padding.
    size_t Least() const { return 2 + deflatedBefore_.size() + 5 + deflatedLast_.size() + 4 + 16; }
    size_t LastPartBytes() const { return deflatedLast_.size(); }

    Bytes Of(size_t length) const {
        Bytes filler;
        const Bytes padding =
            Padding(length - (2 + deflatedBefore_.size() + deflatedLast_.size() + 4), filler);
        uLong check = adler32(1, before_.data(), uInt(before_.size()));
        check = adler32(check, filler.data(), uInt(filler.size()));
        check = adler32(check, last_.data(), uInt(last_.size()));
        return Concat(
            {{0x78, 0x9C},
             deflatedBefore_,
             padding,
             deflatedLast_,
             {uint8_t(check >> 24), uint8_t(check >> 16), uint8_t(check >> 8), uint8_t(check)}});
    }

private:
    Bytes before_, last_, deflatedBefore_, deflatedLast_;
};

// The plain stream's output from the first input bytes of compressed.
size_t OutputBefore(const Bytes& compressed, size_t input) {
    const Bytes first(compressed.begin(), compressed.begin() + long(input));
    zstreamcheck::PlainZStream plain(first);
    Bytes out(1 << 16);
    size_t total = 0;
    while (const size_t got =
               zstreamcheck::Outcome([&] { return plain.Read(out.data(), out.size()); }).bytes)
        total += got;
    return total;
}

// Reads the stream up to 48 input bytes before the boundary in one read, then on in every
// piece size from 1 to 16 (single reads and batches in turns) and in mixed sizes, from memory
// and from another source, side by side with the plain stream.
void ReadsAlikePastTheBoundary(const Bytes& stream, size_t boundary, const std::string& name,
                               std::mt19937& random) {
    const size_t lead = OutputBefore(stream, boundary - 48);
    for (size_t piece = 0; piece <= 16; ++piece) {
        SideBySide both(stream, piece % 2 == 0);
        bool ended = false;
        ASSERT_EQ(both.Compare(lead, 1, ended), "") << name;
        size_t turn = 0;
        EXPECT_EQ(Difference(both,
                             [&] {
                                 if (piece != 0) return std::pair(piece, kPieceCounts[turn++ % 3]);
                                 return std::pair(1 + random() % (random() % 2 ? 16 : 300),
                                                  kPieceCounts[random() % 3]);
                             }),
                  "")
            << name << ", " << (piece != 0 ? "pieces of " + std::to_string(piece) : "mixed sizes");
        EXPECT_GE(both.Plain().InputUsed() + 8, boundary) << name;
    }
}

// The plain stream takes its input in 64 KiB blocks from the stream's start: where a stream ends
// or fails near a block's end decides which read comes up short or raises. Streams of stored,
// fixed and dynamic Huffman blocks that end, end with a wrong check, are cut or damaged within 8
// bytes of a block boundary, with output before the boundary below and beyond 1 MiB.
TEST(TZDecompressionStream, ReadsAsThePlainStreamAroundInputBlockBoundaries) {
    for (const BlockKind kind : {BlockKind::Stored, BlockKind::Fixed, BlockKind::Dynamic}) {
        for (const bool beyondOneMiB : {false, true}) {
            const StreamMaker maker(kind, beyondOneMiB);
            const size_t boundary = (maker.Least() + kBlock - 1) / kBlock * kBlock;
            const Bytes inside = maker.Of(boundary + maker.LastPartBytes() / 2);
            ASSERT_EQ(OutputBefore(inside, boundary - 48) > (1u << 20), beyondOneMiB);
            std::mt19937 random{unsigned(boundary)};
            for (int offset = -8; offset <= 8; ++offset) {
                const Bytes ending = maker.Of(boundary + size_t(offset));
                Bytes wrongCheck = ending;
                wrongCheck.back() ^= 1;
                const Bytes cut(inside.begin(), inside.begin() + long(boundary) + offset);
                Bytes damaged = inside;
                damaged[boundary + size_t(offset)] ^= 0x55;
                const std::pair<const char*, const Bytes&> streams[] = {
                    {"ending", ending},
                    {"ending with a wrong check", wrongCheck},
                    {"cut", cut},
                    {"damaged", damaged}};
                for (const auto& [what, stream] : streams)
                    ReadsAlikePastTheBoundary(
                        stream, boundary,
                        std::string(NameOf(kind)) +
                            (beyondOneMiB ? ", beyond 1 MiB, " : ", below 1 MiB, ") + what +
                            " at " + std::to_string(offset),
                        random);
            }
        }
    }
}

// Scanlines of grey rows of rowBytes: a filter type, then bytes about as noisy as a photo's.
Bytes GreyScanlines(size_t rowBytes, size_t rows, std::mt19937& random) {
    Bytes raw;
    for (size_t y = 0; y < rows; ++y) {
        raw.push_back(uint8_t(random() % 5));
        for (size_t x = 0; x < rowBytes; ++x)
            raw.push_back(uint8_t(x * 3 + y + (random() % 4 == 0 ? random() % 32 : 0)));
    }
    return raw;
}

// Image data whose final block holds length bytes of scanlines of grey rows of rowBytes, end bytes
// long.
Bytes GreyImageData(size_t rowBytes, size_t length, size_t end, std::mt19937& random) {
    Bytes rows = GreyScanlines(rowBytes, length / (rowBytes + 1) + 1, random);
    rows.resize(length);
    return StreamMaker(BlockKind::Dynamic, GreyScanlines(rowBytes, 20, random), rows).Of(end);
}

// The scanline sizes the image reader reads in batches: of grey rows of 1 to 13 and of 101 bytes.
constexpr size_t kBatchedScanlineBytes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 102};

// Reads the stream up to 48 input bytes before the input block before boundary in one read,
// then as the image reader reads short rows, in batches of as many scanlines as fit in 64 KiB
// (one fewer every other time), in every batched scanline size, from memory and from another
// source, side by side with the plain stream.
void ReadsAlikeInTheReadersBatches(const Bytes& stream, size_t boundary, const std::string& name) {
    const size_t lead = boundary == kBlock ? 0 : OutputBefore(stream, boundary - kBlock - 48);
    for (const size_t scanlineBytes : kBatchedScanlineBytes) {
        SideBySide both(stream, scanlineBytes % 2 == 0);
        bool ended = false;
        if (lead != 0) {
            ASSERT_EQ(both.Compare(lead, 1, ended), "") << name;
        }
        size_t turn = 0;
        EXPECT_EQ(
            Difference(
                both,
                [&] { return std::pair(scanlineBytes, kBlock / scanlineBytes - turn++ % 2); }),
            "")
            << name << ", scanlines of " << scanlineBytes;
    }
}

// How a failure names the image data.
std::string NameOf(size_t rowBytes, size_t length, const char* what, size_t past, size_t blocks) {
    return "rows of " + std::to_string(rowBytes) + ", " + std::to_string(length) + " bytes, " +
           what + " " + std::to_string(past) + " past " + std::to_string(blocks) + " x 64 KiB";
}

// Image data of grey rows of 13 and 101 bytes whose long final block (more output than its input
// block holds) ends 0 to 2 bytes past the input block boundary at 1, 2 and 17 x 64 KiB, then a
// wrong check. The plain stream fails in the read after the last bytes, not before.
TEST(TZDecompressionStream, FailsAsThePlainStreamInTheImageReadersBatches) {
    std::mt19937 random(24);
    for (const size_t rowBytes : {13, 101}) {
        for (const size_t blocks : {1, 2, 17}) {
            const size_t boundary = blocks * kBlock;
            // Final blocks of 70000 to 70005 bytes, each ending 0 to 2 bytes past.
            for (size_t shape = 0; shape < 18; ++shape) {
                const size_t length = 70000 + shape / 3, past = shape % 3;
                Bytes stream = GreyImageData(rowBytes, length, boundary + past + 4, random);
                stream.back() ^= 1;
                ReadsAlikeInTheReadersBatches(
                    stream, boundary,
                    NameOf(rowBytes, length, "a wrong check, ending", past, blocks));
            }
        }
    }
}

// The same image data with a final block that goes on past the input block boundary at 1 and 2 x
// 64 KiB, cut 1 to 4 bytes past it: the plain stream comes up short in the read that wants a
// byte beyond the source's last, not one read early or late.
TEST(TZDecompressionStream, ComesUpShortAsThePlainStreamInTheImageReadersBatches) {
    std::mt19937 random(31);
    for (const size_t rowBytes : {13, 101}) {
        for (const size_t blocks : {1, 2}) {
            const size_t boundary = blocks * kBlock;
            // Final blocks of 9 lengths from 70000 bytes on, each cut 1 to 4 bytes past.
            for (size_t shape = 0; shape < 36; ++shape) {
                const size_t length = 70000 + shape / 4 * 331, past = 1 + shape % 4;
                const Bytes whole = GreyImageData(rowBytes, length, boundary + 2000, random);
                const Bytes cut(whole.begin(), whole.begin() + long(boundary + past));
                ReadsAlikeInTheReadersBatches(cut, boundary,
                                              NameOf(rowBytes, length, "cut", past, blocks));
            }
        }
    }
}

}  // namespace
