#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "platform/core/NativePath.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;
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

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folder's entry that is the name in another letter case, the first in byte order; empty
// when there is none.
std::string ListedVariant(const std::string& folder, const std::string& name) {
    std::string variant;
    std::error_code failure;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, failure), last;
         !failure && entry != last; entry.increment(failure)) {
        const std::string listed = entry->path().filename().string();
        if (Lower(listed) == Lower(name) && (variant.empty() || listed < variant)) variant = listed;
    }
    return variant;
}

// What a path comes to, found the plain way: each component as given where it exists, else its
// listed variant in any letter case, else the rest as given.
std::string FoundComponentByComponent(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string found;
    for (size_t start = 0;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        std::string component = path.substr(start, end - start);
        if (!component.empty() && component != "." && component != ".." &&
            !fs::exists(fs::symlink_status(found + component))) {
            component = ListedVariant(found, component);
            if (component.empty()) return found + path.substr(start);
        }
        found += component;
        if (end == path.size()) return found;
        found += '/';
        start = end + 1;
    }
}

}  // namespace

TEST_F(NativePathTest, FindsWhatLookingUpEachComponentFinds) {
    // A small tree of names that differ only in letter case, with links, and paths into it typed
    // every way: generated, so that the one-lookup path for a name that exists is checked
    // against the plain way on far more shapes than a table holds.
    std::mt19937 random(20270102);
    const std::vector<std::string> names = {"a", "A", "b", "Tracks", "TRACKS", "x.trk"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    std::vector<std::string> folders = {""};
    for (int i = 0; i < 40; ++i) {
        const std::string folder = pick(folders) + pick(names) + "/";
        std::error_code failure;
        fs::create_directories(game.Path(folder), failure);
        if (!failure) folders.push_back(folder);
    }
    for (int i = 0; i < 30; ++i) {
        const std::string file = pick(folders) + pick(names);
        if (!fs::exists(game.Path(file))) game.AddFile(file);
    }
    for (int i = 0; i < 10; ++i) {
        std::error_code failure;
        fs::create_symlink(game.Path(pick(folders)), game.Path(pick(folders) + "link"), failure);
    }
    const std::vector<std::string> typed = {"a",    "A",    "b",  "B", "tracks", "Tracks", "x.TRK",
                                            "link", "LINK", "..", ".", "",       "missing"};
    for (int i = 0; i < 3000; ++i) {
        std::string path = game.Path();
        for (int depth = 1 + static_cast<int>(random() % 5); depth > 0; --depth) {
            path += random() % 4 == 0 ? '\\' : '/';
            path += pick(typed);
        }
        SCOPED_TRACE(path);
        ASSERT_EQ(platform::NativePath(path), FoundComponentByComponent(path));
    }
}
