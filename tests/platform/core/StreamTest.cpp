#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "tests/support/GameFolder.h"

using namespace platform;

TEST(MemoryStream, ReadsWritesAndSeeks) {
    MemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.Size(), 6);
    EXPECT_EQ(stream.Position(), 6);
    stream.SetPosition(2);
    char buffer[8] = {};
    // From position 2 to the end at 6 there are four bytes, so a request for eight returns 4. The
    // zeroed buffer supplies the terminator for the string comparison.
    EXPECT_EQ(stream.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    stream.SetPosition(1);
    // Only five of the six bytes lie beyond position 1, so the exact read throws.
    EXPECT_THROW(stream.ReadBuffer(buffer, 6), EReadError);
}

TEST(MemoryStream, SetSizeCutsOrExtendsAndKeepsThePosition) {
    MemoryStream stream;
    stream.SetCapacity(100);
    // Capacity is room only; the length grows with what is written.
    EXPECT_EQ(stream.Length(), 0u);
    stream.WriteBuffer("abcdef", 6);
    stream.SetSize(3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Length()), "abc");
    // The position stays at 6 although the end is now at 3, so SetSize must not pull it back.
    EXPECT_EQ(stream.Position(), 6);
    stream.SetSize(5);
    // The two bytes regained are zero, not the "de" that was cut off before.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Length()),
              std::string("abc\0\0", 5));
}

TEST(MemoryStream, CopyFromTakesExactlyTheCountOrFails) {
    MemoryStream source;
    source.WriteBuffer("0123456789", 10);
    source.SetPosition(0);

    MemoryStream target;
    target.WriteBuffer("xyzw", 4);
    target.SetPosition(0);
    target.CopyFrom(source, 3);  // overwrites from the position, keeps what lies beyond
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Memory()), target.Length()), "012w");
    EXPECT_EQ(target.Position(), 3);
    EXPECT_EQ(source.Position(), 3);

    // A bogus count on a short source fails without reserving the whole count first.
    MemoryStream huge;
    // The source stands at position 3 with seven bytes left, far fewer than 2^31. The length
    // checked next must stay below 16 MiB.
    EXPECT_THROW(huge.CopyFrom(source, size_t{1} << 31), EReadError);
    EXPECT_LT(huge.Length(), size_t{1} << 24);
}

TEST(FileStream, OpeningAMissingFileRaisesEFOpenError) {
    try {
        FileStream stream("no-such-folder/no-such-file.png");
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_NE(error.Message().find("no-such-file.png"), std::string::npos);
    }
}

TEST(FileStream, AFifoOpensWithoutWaitingForAWriterAndFailsToRead) {
    const GameFolder folder;
    ASSERT_EQ(mkfifo(folder.Path("Loop-pat.png").c_str(), 0600), 0);
    FileStream stream(folder.Path("Loop-pat.png"));
    uint8_t byte = 0;
    EXPECT_THROW(stream.Read(&byte, 1), EReadError);
}

TEST(FileStream, ReadsTheFileAlsoUnderItsWindowsName) {
    GameFolder game;
    game.AddFile("Tracks/Tarnek/Loop-pat.png", "PNG");
    for (const std::string& name : {game.Path("Tracks/Tarnek/Loop-pat.png"),
                                    game.Path() + "\\tracks\\tarnek\\LOOP-pat.png"}) {
        SCOPED_TRACE(name);
        FileStream stream(name);
        EXPECT_EQ(stream.Size(), 3);
        char buffer[3];
        stream.ReadBuffer(buffer, 3);
        EXPECT_EQ(std::string(buffer, 3), "PNG");
    }
}

// Small reads come from a block of the file, large ones straight from the file; either way the
// bytes and the position are the file's, across block boundaries and after seeks.
TEST(FileStream, ReadsInPiecesOfAnySizeAndSeeks) {
    std::string content(3 * FileStream::kBlockSize + 123, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern, which helps to expose
    // bytes taken from the wrong block.
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 251);
    GameFolder folder;
    folder.AddFile("data", content);
    FileStream stream(folder.Path("data"));
    std::string read;
    std::vector<char> buffer(FileStream::kBlockSize + 5);
    // The third piece is larger than a block and the others are small, so both ways of reading
    // alternate at changing offsets.
    const size_t pieces[] = {4, 13, FileStream::kBlockSize + 5, 4000};
    for (size_t k = 0;; ++k) {
        const size_t got = stream.Read(buffer.data(), pieces[k % 4]);
        if (got == 0) break;
        read.append(buffer.data(), got);
    }
    EXPECT_EQ(read, content);
    EXPECT_EQ(stream.Position(), int64_t(content.size()));
    EXPECT_EQ(stream.Read(buffer.data(), 1), 0u);

    stream.SetPosition(FileStream::kBlockSize - 2);
    // Two bytes come from before the block boundary and two from after it, in one read.
    EXPECT_EQ(stream.Read(buffer.data(), 4), 4u);
    EXPECT_EQ(std::string(buffer.data(), 4), content.substr(FileStream::kBlockSize - 2, 4));
    stream.SetPosition(1);
    EXPECT_EQ(stream.Read(buffer.data(), 3), 3u);
    EXPECT_EQ(std::string(buffer.data(), 3), content.substr(1, 3));
    EXPECT_EQ(stream.Seek(-3, SeekOrigin::End), int64_t(content.size()) - 3);
    EXPECT_EQ(stream.Read(buffer.data(), 10), 3u);
    EXPECT_EQ(stream.Size(), int64_t(content.size()));
    EXPECT_THROW(stream.Seek(-1, SeekOrigin::Beginning), EStreamError);
}

// A read that fails raises with the system's reason instead of ending the file there, where a
// PNG reader would take the file for cut short: a folder, and a FIFO, which the stream reads at
// offsets and so cannot read at all.
TEST(FileStream, AFailingReadRaisesEReadError) {
    GameFolder folder;
    folder.AddFolder("Tracks");
    const std::string fifo = folder.Path("pattern.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR);  // a writer, so that opening to read returns
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "\x89PNG", 4), 4);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{folder.Path("Tracks"), std::strerror(EISDIR)},
                 {folder.Path("tracks/"), std::strerror(EISDIR)},
                 {fifo, std::strerror(ESPIPE)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const size_t count : {size_t{4}, FileStream::kBlockSize}) {
            FileStream stream(c.path);
            char buffer[FileStream::kBlockSize];
            try {
                stream.Read(buffer, count);
                ADD_FAILURE() << "no failure reading " << count;
            } catch (const EReadError& error) {
                EXPECT_EQ(error.Message(), "Fehler beim Lesen aus dem Stream: " + c.reason);
            }
        }
    }
    ::close(writer);
}

// A read that fails leaves no block behind: a later read where the failed one would have put its
// block reads the file again instead of serving the old block's bytes as those of that offset.
// The system refuses a read whose end would lie beyond the largest file offset, as the block's
// read does that starts less than a block before it.
TEST(FileStream, AReadAfterAFailedOneDeliversNoBytesOfAnotherOffset) {
    const std::string content(1000, 'a');
    GameFolder folder;
    folder.AddFile("data", content);
    FileStream stream(folder.Path("data"));
    char buffer[16];
    ASSERT_EQ(stream.Read(buffer, 4), 4u);  // the file's block, 1000 bytes from offset 0
    const int64_t beyond = INT64_MAX - int64_t(FileStream::kBlockSize) + 1000;
    for (const int64_t offset : {beyond, beyond, beyond + 10}) {
        SCOPED_TRACE(offset);
        stream.SetPosition(offset);
        EXPECT_THROW(stream.Read(buffer, 4), EReadError);
    }
    stream.SetPosition(996);
    EXPECT_EQ(stream.Read(buffer, 16), 4u);
    EXPECT_EQ(std::string(buffer, 4), content.substr(996));
}

TEST(MemoryStream, WritingPastTheEndZeroesTheGap) {
    MemoryStream stream;
    stream.WriteBuffer("ab", 2);
    stream.SetPosition(5);
    stream.WriteBuffer("z", 1);
    // Writing at position 5 behind a length of 2 leaves bytes 2 to 4 as the gap, and the length
    // becomes 6.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Length()),
              std::string("ab\0\0\0z", 6));
}
