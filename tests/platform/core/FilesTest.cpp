/*
 * Checks the platform's file helpers on a real folder tree that is built below the system's
 * temporary folder before a test and removed after it. Most tests run a table of names through one
 * helper and compare the answers. The names vary in letter case, delimiters, dots and symlinks,
 * because the helpers must find one file under many spellings. The working folder and the PWD
 * variable belong to the whole process, so tests that move into another folder remember the one
 * they came from and go back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/Exception.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;
using namespace platform;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's trees.
        root_ = fs::temp_directory_path() / ("files-test-" + std::to_string(getpid()));
        fs::create_directories(root_ / "tracks" / "Author");
        fs::create_directories(root_ / "folder.trk");
        // The temporary stream closes at the end of this statement, so the 8 bytes are on disk
        // before a test reads them.
        std::ofstream(root_ / "tracks" / "Author" / "loop.trk") << "640 400\n";
    }
    void TearDown() override { fs::remove_all(root_); }
    // Joins plain text, so back-slashes, dots and even a NUL in the name reach the helper as the
    // test wrote them.
    std::string Path(const std::string& relative) const { return root_.string() + "/" + relative; }

    fs::path root_;
};

TEST_F(FilesTest, FileExistsOnlyForRegularFiles) {
    // The names are std::string with a given length because the last one holds a NUL: 22
    // characters of an existing name, the NUL and an "x" make 24. A check that stopped at the NUL
    // would find loop.trk and wrongly say yes.
    const struct {
        std::string relative;
        bool exists;
    } cases[] = {
        {"tracks/Author/loop.trk", true},
        {"tracks\\Author\\loop.trk", true},  // Windows-style names find the same file
        {"TRACKS/author/LOOP.trk", true},    // so do names in other letter case
        {"tracks/Author", false},
        {"folder.trk", false},
        {"missing.trk", false},
        {std::string("tracks/Author/loop.trk\0x", 24), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExists(Path(c.relative)), c.exists) << c.relative;
    // Asked without Path(), which would turn the empty name into the root folder.
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FilesTest, AStampChangesWithEveryNewStateOfTheFile) {
    const std::string file = Path("tracks/Author/loop.trk");
    const FileStamp first = StampOf(file);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(StampOf(file), first) << "untouched";
    EXPECT_EQ(StampOf(Path("TRACKS\\author\\LOOP.trk")), first) << "the same file, named otherwise";

    // The file grows from 8 to 9 bytes, so the stamp can differ even where both writes fall into
    // one tick of the file clock.
    std::ofstream(file) << "1000 500\n";  // written in place, to another size
    const FileStamp rewritten = StampOf(file);
    EXPECT_NE(rewritten, first);

    // Saved by replacement, as image programs do: another file of the same size.
    std::ofstream(Path("tracks/Author/loop.tmp")) << "1000 500\n";
    // Both files have 9 bytes here, so the size alone cannot tell the new one from the old.
    fs::rename(Path("tracks/Author/loop.tmp"), file);
    EXPECT_NE(StampOf(file), rewritten);

    // What is no regular file has the default stamp, so a file that disappears compares unlike its
    // last stamp.
    for (const char* nothing : {"missing.trk", "folder.trk", "tracks/Author"})
        EXPECT_EQ(StampOf(Path(nothing)), FileStamp{}) << nothing;
}

TEST_F(FilesTest, GetCurrentDirIsAbsoluteWithoutTrailingDelimiter) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    // Compared with the canonical name because the temporary folder may itself be reached through
    // a symlink.
    EXPECT_EQ(GetCurrentDir(), fs::canonical(root_).string());
    fs::current_path("/");
    EXPECT_EQ(GetCurrentDir(), "/");
    fs::current_path(before);
}

// A folder reached through a symlink keeps the name it was reached by, as the shell's $PWD
// carries it, as long as $PWD names the current folder.
TEST_F(FilesTest, GetCurrentDirKeepsTheNameTheFolderWasReachedBy) {
    const fs::path before = fs::current_path();
    const char* const previous = getenv("PWD");
    // Copied before the first setenv, which may invalidate the pointer that getenv returned.
    const std::string kept = previous ? previous : "";
    const std::string link = Path("link");
    fs::create_directory_symlink(Path("tracks"), link);
    fs::current_path(link);
    // Only an absolute PWD without dots or a trailing delimiter that leads to the current folder
    // is believed. "tracks/Author/.." does lead there, yet the canonical name is expected for it.
    const struct {
        std::string pwd;
        std::string expected;
    } cases[] = {
        {link, link},
        {link + "/", fs::canonical(link).string()},                // not as `pwd -L` writes it
        {Path("./link"), fs::canonical(link).string()},            //
        {Path("tracks/Author/.."), fs::canonical(link).string()},  //
        {Path("folder.trk"), fs::canonical(link).string()},        // another folder
        {"relative/link", fs::canonical(link).string()},
    };
    for (const auto& c : cases) {
        setenv("PWD", c.pwd.c_str(), 1);
        EXPECT_EQ(GetCurrentDir(), c.expected) << c.pwd;
    }
    setenv("PWD", kept.c_str(), 1);
    fs::current_path(before);
}

TEST_F(FilesTest, TidyPathAndResolvedPath) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    // Without PWD, relative names are completed from the system's own name for the current folder,
    // which holds no symlink.
    unsetenv("PWD");
    fs::create_directory_symlink(Path("tracks"), Path("link"));
    const std::string root = fs::canonical(root_).string();
    // Tidying corrects letter case and removes dots but keeps symlinks, while resolving follows
    // them: "LINK/Author/" becomes "link/Author" and "tracks/Author". A missing last part such as
    // "new" stays as typed.
    const struct {
        std::string path;
        std::string tidy;
        std::string resolved;
    } cases[] = {
        {root + "/tracks/", root + "/tracks", root + "/tracks"},
        {root + "//TRACKS/./author/../Author", root + "/tracks/Author", root + "/tracks/Author"},
        {root + "\\tracks\\author", root + "/tracks/Author", root + "/tracks/Author"},
        {"tracks/author/new/", root + "/tracks/Author/new", root + "/tracks/Author/new"},
        {"LINK/Author/", root + "/link/Author", root + "/tracks/Author"},
        {"link/../folder.trk", root + "/folder.trk", root + "/folder.trk"},
        {"/../..", "/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TidyPath(c.path), c.tidy) << c.path;
        EXPECT_EQ(ResolvedPath(c.path), c.resolved) << c.path;
    }
    fs::current_path(before);
}

TEST_F(FilesTest, ExtractFileDir) {
    // None of these folders needs to exist, since the answer comes from the text alone. A bare
    // file name has no folder, and the root is its own.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/games/rovalt/Rovalt.exe", "/games/rovalt"},
        {"/games/rovalt/", "/games/rovalt"},
        {"/games", "/"},
        {"/", "/"},
        {"Rovalt.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractFileDir(c.path), c.folder) << c.path;
}

TEST_F(FilesTest, ExcludeTrailingPathDelimiterKeepsTheRoot) {
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/games/rovalt/"), "/games/rovalt");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/games/rovalt"), "/games/rovalt");
    // Removing this delimiter would leave an empty name instead of the root.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST_F(FilesTest, ForceDirectoriesCreatesParentsAndRefusesAnEmptyName) {
    EXPECT_TRUE(ForceDirectories(Path("new/deeper/game")));
    EXPECT_TRUE(DirectoryExists(Path("new/deeper/game")));
    EXPECT_TRUE(ForceDirectories(Path("new/deeper/game/")));
    // A regular file in the middle of the path gives false, while an empty name throws.
    EXPECT_FALSE(ForceDirectories(Path("tracks/Author/loop.trk/sub")));
    EXPECT_THROW(ForceDirectories(""), EInOutError);
}

TEST_F(FilesTest, ForceDirectoriesReusesTheFoldersOfAnotherLetterCase) {
    EXPECT_TRUE(ForceDirectories(Path("TRACKS\\author\\new")));
    EXPECT_TRUE(fs::is_directory(root_ / "tracks" / "Author" / "new"));
    // A second folder beside "tracks" would split the files between two spellings.
    EXPECT_FALSE(fs::exists(root_ / "TRACKS"));
}

TEST_F(FilesTest, CreateFoldersTakesTheNameAsGivenAndSaysWhyItFailed) {
    // An empty text means success, also when the folder is there already. Unlike ForceDirectories,
    // this makes a new "TRACKS" beside "tracks".
    EXPECT_EQ(CreateFolders(Path("TRACKS/new")), "");
    EXPECT_TRUE(fs::is_directory(root_ / "TRACKS" / "new"));
    EXPECT_EQ(CreateFolders(Path("TRACKS/new")), "");
    EXPECT_EQ(CreateFolders(Path("tracks/Author/loop.trk/sub")), "Not a directory");
}

TEST_F(FilesTest, ReadFileHeadReadsAtMostTheLimitOfARegularFileWithoutWaiting) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
    const struct {
        std::string relative;
        std::size_t limit;
        std::optional<std::string> head;
    } cases[] = {
        {"tracks/Author/loop.trk", 64, "640 400\n"},
        {"TRACKS\\author\\LOOP.trk", 3, "640"},
        {"tracks/Author/loop.trk", 0, ""},
        {"folder.trk", 64, std::nullopt},
        {"fifo", 64, std::nullopt},
        {"missing.trk", 64, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        // The optional separates a file of which nothing was asked, an empty text at limit 0, from
        // something that is no readable file. Limit 3 cuts "640 400" to "640".
        EXPECT_EQ(ReadFileHead(Path(c.relative), c.limit), c.head);
    }
}
