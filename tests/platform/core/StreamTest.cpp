#include <gtest/gtest.h>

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
    EXPECT_EQ(stream.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    stream.SetPosition(1);
    EXPECT_THROW(stream.ReadBuffer(buffer, 6), EReadError);
}

TEST(MemoryStream, SetSizeCutsOrExtendsAndKeepsThePosition) {
    MemoryStream stream;
    stream.SetCapacity(100);
    EXPECT_EQ(stream.Length(), 0u);
    stream.WriteBuffer("abcdef", 6);
    stream.SetSize(3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Length()), "abc");
    EXPECT_EQ(stream.Position(), 6);
    stream.SetSize(5);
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

TEST(MemoryStream, WritingPastTheEndZeroesTheGap) {
    MemoryStream stream;
    stream.WriteBuffer("ab", 2);
    stream.SetPosition(5);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Length()),
              std::string("ab\0\0\0z", 6));
}
