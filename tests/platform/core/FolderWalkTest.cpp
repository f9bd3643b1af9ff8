// The bounded breadth-first walk that the game search and the track names share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FolderWalk.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;
using platform::FolderEntry;
using platform::WalkedFolder;

namespace {

// Far above what the small trees here need, so that neither bound cuts a walk short.
constexpr platform::WalkBounds kUnbounded{.Deepest = 100, .MostReads = 1000};

// The depth is that of the folder holding the entry, not of the entry itself.
struct Seen {
    int depth;
    std::string line;  // the entry below the start, with its kind
};

// Every entry the walk shows, in the order shown; the look goes everywhere but into "skipped".
std::vector<Seen> Walk(const std::vector<std::string>& starts, platform::WalkBounds bounds) {
    std::vector<Seen> seen;
    platform::WalkFolders(
        starts, bounds, [&](const WalkedFolder& folder, const FolderEntry& entry) {
            const std::string kind = entry.Folder ? " folder" : entry.File ? " file" : " other";
            // Below is empty for entries directly in a start, which therefore get no leading
            // delimiter.
            seen.push_back({folder.Depth,
                            (folder.Below.empty() ? "" : folder.Below + "/") + entry.Name + kind});
            // The answer decides only whether the walk enters the entry; the entry itself has been
            // shown by then.
            return entry.Name != "skipped";
        });
    return seen;
}

// A folder lists its entries in no fixed order, so the tests compare sorted lines. The order is by
// bytes, which puts capitals before small letters.
std::vector<std::string> Sorted(const std::vector<Seen>& seen) {
    std::vector<std::string> lines;
    lines.reserve(seen.size());
    for (const Seen& s : seen) lines.push_back(s.line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Entries of equal depth may come in any order; only a step back to a shallower folder fails.
bool ShallowFirst(const std::vector<Seen>& seen) {
    return std::is_sorted(seen.begin(), seen.end(),
                          [](const Seen& a, const Seen& b) { return a.depth < b.depth; });
}

}  // namespace

TEST(FolderWalkTest, ReadsShallowFoldersFirstAndGoesWhereTheLookSays) {
    GameFolder game;
    game.AddFile("Rovalt.exe");
    game.AddFile("Tracks/Tarnek/Loop.trk");
    game.AddFile("Tracks/Tarnek/deep/deeper/Far.trk");
    game.AddFile("skipped/Hidden.trk");
    // The same folder is now reachable at two depths, "Linked" at 1 and "Tracks/Tarnek" at 2,
    // which lets one tree show both sides of the depth limit.
    fs::create_directory_symlink(game.Path("Tracks/Tarnek"), game.Path("Linked"));
    fs::create_symlink(game.Path("Rovalt.exe"), game.Path("Shortcut.exe"));
    fs::create_symlink(game.Path("nowhere"), game.Path("Broken"));

    // The start has depth 0. "Linked/deep" has depth 2 and is still read, so "deeper" appears in
    // it; "Tracks/Tarnek/deep" has depth 3 and is only listed. The delimiter at the end of the
    // start must not show up in the lines.
    const std::vector<Seen> seen = Walk({game.Path() + "/"}, {.Deepest = 2, .MostReads = 1000});
    EXPECT_TRUE(ShallowFirst(seen));
    // Symlinks count as what they point to, a broken one not at all; "deeper" lies beyond the
    // depth, "skipped" is not entered.
    EXPECT_EQ(Sorted(seen), (std::vector<std::string>{
                                "Linked folder",
                                "Linked/Loop.trk file",
                                "Linked/deep folder",
                                "Linked/deep/deeper folder",
                                "Rovalt.exe file",
                                "Shortcut.exe file",
                                "Tracks folder",
                                "Tracks/Tarnek folder",
                                "Tracks/Tarnek/Loop.trk file",
                                "Tracks/Tarnek/deep folder",
                                "skipped folder",
                            }));
}

// However many folders there are, the walk reads a bounded number of them, shallow ones first.
TEST(FolderWalkTest, TheReadsAreBounded) {
    GameFolder game;
    // Makes 22 folders: the start, "wide", ten numbered ones and an "inner" in each of those. Each
    // holds at least one entry, so a folder that is read calls the look and gets into the set
    // below.
    for (int folder = 0; folder < 10; ++folder)
        game.AddFile("wide/" + std::to_string(folder) + "/inner/file");
    std::set<std::string> read;
    platform::WalkFolders({game.Path()}, {.Deepest = 100, .MostReads = 5},
                          [&](const WalkedFolder& folder, const FolderEntry&) {
                              read.insert(folder.Below);
                              return true;
                          });
    EXPECT_EQ(read.size(), 5U);
    EXPECT_TRUE(read.contains("")) << "the start";
    EXPECT_TRUE(read.contains("wide"));
    // The five reads go to the start, "wide" and three of the ten numbered folders. An "inner"
    // could come up only after all ten, so finding one would mean the walk went deep first.
    for (const std::string& folder : read) EXPECT_FALSE(folder.ends_with("inner")) << folder;
}

TEST(FolderWalkTest, EachStartIsWalkedAndWhatCannotBeReadGivesNothing) {
    GameFolder game;
    game.AddFile("one/a");
    game.AddFile("two/b");
    // A missing start and a start that is a file are passed over without ending the walk, so "two"
    // after them is still read.
    const std::vector<Seen> seen = Walk(
        {game.Path("one"), game.Path("missing"), game.Path("one/a"), game.Path("two")}, kUnbounded);
    EXPECT_EQ(Sorted(seen), (std::vector<std::string>{"a file", "b file"}));
    EXPECT_TRUE(Walk({}, kUnbounded).empty());
}

TEST(FolderWalkTest, FromTheRootFolder) {
    std::vector<std::string> paths;
    // Two reads are enough for the root and one folder in it, and keep the test from wandering
    // through the whole system.
    platform::WalkFolders({"/"}, {.Deepest = 1, .MostReads = 2},
                          [&](const WalkedFolder& folder, const FolderEntry&) {
                              paths.push_back(folder.Path);
                              return true;
                          });
    // Stops the test here when nothing was shown, because front() on an empty vector is undefined.
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/");
    // Joining the root and a name with another "/" would give "//name".
    for (const std::string& path : paths) EXPECT_FALSE(path.starts_with("//")) << path;
}

// Only wanted names are kept, each asked once, and a wanted symlink counts as what it points to.
TEST(FolderWalkTest, ReadingAFolderKeepsTheWantedNames) {
    GameFolder home;
    home.AddFile(".wine/drive_c/file");
    home.AddFile("Documents/notes.txt");
    fs::create_directory_symlink(home.Path(".wine"), home.Path(".wine-linked"));
    fs::create_directory_symlink(home.Path("Documents"), home.Path("NAS"));
    // A multiset keeps duplicates, so a name asked twice would make the comparison fail.
    std::multiset<std::string> asked;
    const std::vector<FolderEntry> entries =
        platform::ReadFolder(home.Path(), [&](std::string_view name) {
            asked.emplace(name);
            // "NAS" is a link that this refuses, so it is asked about but missing from the result,
            // while ".wine-linked" is kept and reported as a folder.
            return name.starts_with(".wine");
        });
    EXPECT_EQ(asked, (std::multiset<std::string>{".wine", ".wine-linked", "Documents", "NAS"}));
    std::vector<std::string> kept;
    kept.reserve(entries.size());
    for (const FolderEntry& entry : entries)
        kept.push_back(entry.Name + (entry.Folder ? " folder" : " other"));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{".wine folder", ".wine-linked folder"}));
}
