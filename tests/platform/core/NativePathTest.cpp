#include <gtest/gtest.h>

#include "platform/core/NativePath.h"
#include "tests/support/GameFolder.h"

using platform::NativePath;

namespace {

// A game folder as Wine installs it: Windows letter case.
class NativePathTest : public testing::Test {
protected:
    void SetUp() override {
        game.AddFile("Rovalt.exe");
        game.AddFile("Tracks/Tarnek/Loop.trk");
        game.AddFile("Tracks/Tarnek/Loop-pat.png");
        for (const char* twin : {"twins/ab", "twins/Ab", "twins/AB"}) game.AddFolder(twin);
        game.AddFolder("Übung");
    }
    GameFolder game;
};

}  // namespace

TEST_F(NativePathTest, LooksUpEachComponentWithoutRegardToCase) {
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Tracks/Tarnek/Loop.trk", "Tracks/Tarnek/Loop.trk"},
        {"tracks/tarnek/LOOP.TRK", "Tracks/Tarnek/Loop.trk"},
        {"rovalt.exe", "Rovalt.exe"},
        // back-slashes are delimiters
        {"Tracks\\Tarnek\\Loop-pat.png", "Tracks/Tarnek/Loop-pat.png"},
        {"tracks\\tarnek/loop-PAT.png", "Tracks/Tarnek/Loop-pat.png"},
        // the exact name wins; among case-only variants the first in byte order
        {"twins/ab", "twins/ab"},
        {"twins/Ab", "twins/Ab"},
        {"twins/aB", "twins/AB"},
        {"übung/new", "Übung/new"},
        // a missing folder: the rest stays as it is
        {"tracks/missing/loop.trk", "Tracks/missing/loop.trk"},
        {"missing/tracks", "missing/tracks"},
        // a file where a folder is expected
        {"rovalt.exe/tracks", "Rovalt.exe/tracks"},
        // dots and delimiters stay where they are
        {"tracks/./tarnek/../TARNEK//", "Tracks/./Tarnek/../Tarnek//"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativePath(game.Path() + "/" + c.asked), game.Path() + "/" + c.found) << c.asked;
        EXPECT_EQ(NativePath(c.asked), c.found) << c.asked << ", relative to the current folder";
    }
}

TEST_F(NativePathTest, NamesOfNoFile) {
    EXPECT_EQ(NativePath(""), "");
    EXPECT_EQ(NativePath("/"), "/");
    EXPECT_EQ(NativePath("\\"), "/");
    const std::string withNul("tracks\\x\0y", 10);
    EXPECT_EQ(NativePath(withNul), std::string("tracks/x\0y", 10));
}

// Only valid UTF-8 is folded; a name with other bytes, as old archives leave them, matches only
// itself.
TEST_F(NativePathTest, NamesThatAreNoUtf8MatchOnlyThemselves) {
    game.AddFolder("Latin1\xC4rger");  // "Ärger" in Latin-1
    game.AddFolder("Kelvin");
    const struct {
        std::string asked;
        std::string found;
    } cases[] = {
        {"Latin1\xC4rger", "Latin1\xC4rger"},
        {"latin1\xC4rger", "latin1\xC4rger"},
        {"LATIN1\xC4RGER", "LATIN1\xC4RGER"},
        {"latin1\xE4rger", "latin1\xE4rger"},
        {"\xC3\x9C"
         "BUNG",
         "\xC3\x9C"
         "bung"},  // "ÜBUNG": valid UTF-8 folds
        {"\xE2\x84\xAA"
         "elvin",
         "Kelvin"},  // the Kelvin sign is a K
        {"\xC1\x8B"
         "elvin",
         "\xC1\x8B"
         "elvin"},  // an overlong "K" is no UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativePath(game.Path(c.asked)), game.Path(c.found)) << c.asked;
}

// Within one scope each folder is read once, so a folder's case variants made meanwhile are not
// seen until the next scope; names with their exact letter case always are.
TEST_F(NativePathTest, AScopeReadsEachFolderOnce) {
    {
        const platform::FolderListings listings;
        EXPECT_EQ(NativePath(game.Path("tracks/tarnek/NEW.trk")),
                  game.Path("Tracks/Tarnek/NEW.trk"));
        game.AddFile("Tracks/Tarnek/New.trk");
        EXPECT_EQ(NativePath(game.Path("tracks/tarnek/NEW.trk")),
                  game.Path("Tracks/Tarnek/NEW.trk"));
        EXPECT_EQ(NativePath(game.Path("tracks/tarnek/New.trk")),
                  game.Path("Tracks/Tarnek/New.trk"));
        {
            const platform::FolderListings inner;  // uses the outer scope's listings
            EXPECT_EQ(NativePath(game.Path("tracks/tarnek/NEW.trk")),
                      game.Path("Tracks/Tarnek/NEW.trk"));
        }
        EXPECT_EQ(NativePath(game.Path("tracks/tarnek/NEW.trk")),
                  game.Path("Tracks/Tarnek/NEW.trk"));
    }
    EXPECT_EQ(NativePath(game.Path("tracks/tarnek/NEW.trk")), game.Path("Tracks/Tarnek/New.trk"));
}
