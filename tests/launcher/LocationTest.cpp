// The folder the program starts in, and the location it keeps between runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "launcher/Location.h"
#include "platform/core/Files.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// What the remembered location's file holds.
enum class Kept { Nothing, TheGame, AFolderWithoutTheGame, AMissingFolder, Unreadable };

// Two folders that hold the game and a home folder that does not hold it directly, with the
// remembered location's file beside home. A location that is refused thus ends in a different
// folder from one that is accepted.
class LocationTest : public testing::Test {
protected:
    LocationTest() {
        game.AddFile("Rovalt.exe");
        other.AddFile("Rovalt.exe");
    }

    // The file lies next to the folder that home.Path() names, not inside it, so clearing "config"
    // leaves the home folder's contents alone.
    std::string File() const { return (home.Root() / "config" / "location").string(); }

    // Rebuilds the config folder from nothing, so that a folder, FIFO or link an earlier case put
    // at File() cannot reach the next one. The stream closes on return, and the text is then ready
    // to be read.
    void Keep(Kept kept) const {
        fs::remove_all(home.Root() / "config");
        fs::create_directories(home.Root() / "config");
        std::ofstream file;
        // Opening the stream creates the file, so these two kinds leave it closed: one needs no
        // file at all, the other needs the name free for a folder.
        if (kept != Kept::Nothing && kept != Kept::Unreadable) file.open(File());
        switch (kept) {
            case Kept::Nothing: break;
            case Kept::TheGame: file << game.Path() << '\n'; break;
            case Kept::AFolderWithoutTheGame: file << home.Path() << '\n'; break;
            case Kept::AMissingFolder: file << game.Path("gone") << '\n'; break;
            // A folder in the file's place fails to read even for root, whom permission bits would
            // not stop.
            case Kept::Unreadable: fs::create_directories(File()); break;
        }
    }

    GameFolder game{"games/Rovalt"};
    GameFolder other{"games/Other"};
    GameFolder home{"home"};  // the desktop starts programs in the home folder
};

}  // namespace

TEST_F(LocationTest, TheStartFolder) {
    home.AddFile(".wine-rovalt/drive_c/Games/Rovalt/Rovalt.exe");
    // Short names for the table's columns; at() throws on a name that is not listed here, so a
    // misspelt case cannot pass.
    const std::map<std::string, std::string> folders = {
        {"game", game.Path()},
        {"other", other.Path()},
        {"home", home.Path()},
        {"missing", home.Path("missing")},
        {"installed", home.Path(".wine-rovalt/drive_c/Games/Rovalt")}};
    // With no home folder given the search finds nothing, so these cases show what happens when no
    // installed game can help.
    const GameSearch nowhere;
    const GameSearch inHome{.Home = home.Path(), .DataHome = home.Path(".local/share")};
    const struct {
        const char* what;
        const char* argument;
        const char* current;
        Kept kept;
        // A reference, so the two searches above must stay named objects that outlive the table.
        const GameSearch& usualPlaces;
        const char* expected;
    } cases[] = {
        {"the argument", "other", "home", Kept::TheGame, inHome, "other"},
        {"the argument, started in a game folder", "other", "game", Kept::Nothing, inHome, "other"},
        {"an argument without the game", "home", "game", Kept::TheGame, inHome, "home"},
        {"a missing argument, as without one", "missing", "home", Kept::TheGame, inHome, "game"},
        {"remembered", nullptr, "home", Kept::TheGame, inHome, "game"},
        {"nothing remembered", nullptr, "home", Kept::Nothing, nowhere, "home"},
        {"nothing remembered, the game installed", nullptr, "home", Kept::Nothing, inHome,
         "installed"},
        {"stale", nullptr, "home", Kept::AFolderWithoutTheGame, nowhere, "home"},
        {"stale, the game installed", nullptr, "home", Kept::AFolderWithoutTheGame, inHome,
         "installed"},
        {"stale, the folder gone", nullptr, "home", Kept::AMissingFolder, nowhere, "home"},
        {"unreadable", nullptr, "home", Kept::Unreadable, nowhere, "home"},
        {"inside a game folder", nullptr, "other", Kept::TheGame, inHome, "other"},
    };
    // EnterStartFolder moves the whole process, so each case sets the remembered file and the
    // current folder again. In "a missing argument" the folder does not exist, so the remembered
    // game is entered, whereas "an argument without the game" enters home although a valid
    // location is remembered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keep(c.kept);
        fs::current_path(folders.at(c.current));
        // The null check comes first because at() would build a string from the null pointer.
        EnterStartFolder(c.argument ? folders.at(c.argument).c_str() : nullptr,
                         RememberedLocation(File()), c.usualPlaces);
        EXPECT_EQ(platform::GetCurrentDir(), folders.at(c.expected));
    }
}

// However the folder was given, the program starts in it by a tidy name; one reached through a
// symlink keeps that name.
TEST_F(LocationTest, TheStartFolderIsTidyAndKeepsTheNameItWasReachedBy) {
    // The link's name differs from its target's, so the expected value tells whether the name was
    // kept or resolved.
    fs::create_directory_symlink(game.Path(), home.Path("Rovalt-link"));
    const std::string games = (game.Root() / "games").string();
    // For example "//./rovalt/../Rovalt/" loses the doubled slash and the dot, "rovalt/.." cancels
    // out, and the folder's own name remains. "ROVALT" and "\rovalt" come out as "Rovalt", the
    // spelling on disk.
    const struct {
        std::string argument;
        std::string expected;
    } cases[] = {
        {game.Path() + "/", game.Path()},
        {games + "/ROVALT", game.Path()},
        {games + "//./rovalt/../Rovalt/", game.Path()},
        {games + "\\rovalt", game.Path()},
        {fs::relative(game.Path(), home.Path()).string() + "/", game.Path()},
        {home.Path("Rovalt-link/"), home.Path("Rovalt-link")},
        {home.Path("ROVALT-LINK"), home.Path("Rovalt-link")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The relative argument was computed from the home folder, so it leads to the game only
        // when the process stands there.
        fs::current_path(home.Path());
        // Changing the current folder does not update PWD; without this line it would still name a
        // folder from before this case.
        setenv("PWD", home.Path().c_str(), 1);
        EnterStartFolder(c.argument.c_str(), RememberedLocation(File()), {});
        EXPECT_EQ(platform::GetCurrentDir(), c.expected);
        // The system reports the current folder with links resolved, hence canonical(): the line
        // above checks the name, this one the folder really entered.
        EXPECT_EQ(fs::current_path(), fs::canonical(c.expected));
    }

    SCOPED_TRACE("started inside the symlinked folder");
    fs::current_path(home.Path("Rovalt-link"));
    // Only PWD can tell that the folder was reached through the link, since the system's own
    // answer names the link's target.
    setenv("PWD", home.Path("Rovalt-link").c_str(), 1);
    EnterStartFolder(nullptr, RememberedLocation(File()), {});
    EXPECT_EQ(platform::GetCurrentDir(), home.Path("Rovalt-link"));
}

TEST_F(LocationTest, WrittenOnlyWhenItChangesAndAFailureSaidOnce) {
    // One object for the whole test, because that a failure is said once is something it keeps
    // between writes.
    RememberedLocation remembered(File());
    Keep(Kept::Nothing);
    remembered.Write(game.Path());
    EXPECT_EQ(remembered.Read(), game.Path());
    remembered.Write(other.Path());
    EXPECT_EQ(remembered.Read(), other.Path());

    // Puts a folder where the file was, under the same object, so both writes that follow fail,
    // yet a single line is expected.
    Keep(Kept::Unreadable);
    testing::internal::CaptureStderr();
    remembered.Write(game.Path());
    remembered.Write(other.Path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "EditorStarter: cannot remember the game folder: " + File() + ": Is a directory\n");
    EXPECT_EQ(remembered.Read(), "");
}

// What lies where the file should be must not stop or slow the start: only the first 4 KiB of a
// regular file are read.
TEST_F(LocationTest, OnlyTheStartOfARegularFileIsRead) {
    // Made before any file exists and used for all cases, so each Read has to look at the file
    // again.
    const RememberedLocation remembered(File());
    // The FIFO has no writer, so a plain blocking open would never return. The huge file holds 4
    // MiB without a line end, so its first 4 KiB are a cut-off line and count as nothing, while a
    // short line that simply ends with the file is accepted.
    const struct {
        const char* what;
        // An ASSERT that fails in here leaves only the lambda; the case's own expectation still
        // runs.
        std::function<void()> make;
        std::string read;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(File().c_str(), 0600), 0); }, ""},
        {"a huge file without a line", [&] { std::ofstream(File()) << std::string(1 << 22, 'x'); },
         ""},
        {"a line and junk behind it",
         [&] { std::ofstream(File()) << game.Path() << '\n'
                                     << std::string(1 << 22, 'x'); },
         game.Path()},
        {"a line without its end", [&] { std::ofstream(File()) << game.Path(); }, game.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file: mkfifo fails on a name in use, and opening a leftover
        // FIFO for writing would wait for a reader.
        Keep(Kept::Nothing);
        c.make();
        EXPECT_EQ(remembered.Read(), c.read);
    }
}

// A write that fails, as on a full disk, leaves the previous location and no stray file.
TEST_F(LocationTest, AFailedWriteLeavesThePreviousLocation) {
    Keep(Kept::TheGame);
    RememberedLocation remembered(File());
    // Exceeding the size limit raises this signal, which ends the process by default; ignored, the
    // write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered below. An unprivileged process could not raise the hard limit
    // again, so the copy could not be restored.
    const rlimit previous = limit;
    limit.rlim_cur = 16;  // bytes: less than the folder's name
    setrlimit(RLIMIT_FSIZE, &limit);
    remembered.Write(other.Path());  // what it says is tested above
    // Restored before the checks, so that the limit touches nothing but the one write.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(remembered.Read(), game.Path());
    // Counts the folder's entries: one means the location alone, with no partly written file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Root() / "config"), {}), 1);

    // The same folder as in the failed write: were the failed location taken as already kept, this
    // write would be skipped.
    remembered.Write(other.Path());
    EXPECT_EQ(remembered.Read(), other.Path());
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Root() / "config"), {}), 1);
}

// A file kept as a symlink, as dotfile managers such as GNU stow keep it, is written through the
// link: what it leads to is replaced, safely as a file of its own would be, and the links stay.
// Links that lead into a missing folder, or round in a circle, are said and left as they are.
TEST_F(LocationTest, AFileKeptAsASymlinkIsWrittenThroughIt) {
    const std::string dotfiles = home.Path("dotfiles");
    const std::string kept = dotfiles + "/location";
    const struct {
        const char* what;
        // A relative target counts from the link's own folder: "../home/dotfiles/location" goes
        // from "config" to the dotfiles folder, and "location" in "config" leads to itself.
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string written;  // the file that then holds the location; empty: nothing written
        std::string said;     // what stderr then says after the common start
    } cases[] = {
        {"an absolute link", {{File(), kept}}, kept, ""},
        {"a relative link", {{File(), "../home/dotfiles/location"}}, kept, ""},
        {"a chain of links",
         {{File(), dotfiles + "/link"}, {dotfiles + "/link", "location"}},
         kept,
         ""},
        {"a link to a file still to come", {{File(), dotfiles + "/new"}}, dotfiles + "/new", ""},
        {"a link into a missing folder",
         {{File(), dotfiles + "/gone/location"}},
         "",
         dotfiles + "/gone/location: No such file or directory"},
        {"a link to itself",
         {{File(), "location"}},
         "",
         File() + ": Too many levels of symbolic links"},
        {"links in a circle",
         {{File(), dotfiles + "/link"}, {dotfiles + "/link", File()}},
         "",
         File() + ": Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied, since create_symlink fails when the name exists. Removing a
        // link does not remove what it points to.
        Keep(Kept::Nothing);
        fs::remove_all(dotfiles);
        fs::create_directories(dotfiles);
        std::ofstream(kept) << game.Path() << '\n';
        // As a dotfile manager keeps it: readable by all.
        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
        // create_symlink takes the target first, the reverse of the pairs' order. The target need
        // not exist, so circles and links into missing folders can be made.
        for (const auto& [name, target] : c.links) fs::create_symlink(target, name);
        // A new object for each case, as one object says a failure only once and a later case
        // would stay silent.
        RememberedLocation remembered(File());
        testing::internal::CaptureStderr();
        remembered.Write(other.Path());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said.empty()
                            ? ""
                            : "EditorStarter: cannot remember the game folder: " + c.said + "\n");
        for (const auto& [name, target] : c.links) {
            // Stops the test here, because read_symlink throws on anything but a link.
            ASSERT_TRUE(fs::is_symlink(name)) << name;
            EXPECT_EQ(fs::read_symlink(name), target);
        }
        if (!c.written.empty()) {
            // symlink_status does not follow links, so the file at the end of the chain must
            // itself be a regular one.
            EXPECT_EQ(fs::symlink_status(c.written).type(), fs::file_type::regular);
            EXPECT_EQ(remembered.Read(), other.Path());
        }
        if (c.written == kept) {
            // The file was replaced, yet it must keep the mode set above: read and write for the
            // owner, read for the others.
            EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0644))
                << "the file's own permissions";
        }
        // Where the links lead elsewhere or nowhere, the dotfile must still hold the old location.
        // It is read directly, not through File().
        if (c.written != kept) {
            std::string text;
            std::getline(std::ifstream(kept), text);
            EXPECT_EQ(text, game.Path());
        }
        // Nothing stays beside the links or the files they lead to.
        std::set<fs::path> known{kept, c.written};
        for (const auto& link : c.links) known.insert(link.first);
        // Both folders are searched, since a leftover could lie beside the link or beside its
        // target.
        for (const fs::path& folder : {home.Root() / "config", fs::path(dotfiles)})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_TRUE(known.contains(entry.path())) << entry.path();
    }
}

// An absolute XDG_CONFIG_HOME wins; unset, empty or relative, it gives way to ".config" below
// HOME. With neither variable there is no file name at all.
TEST(RememberedLocation, TheFileLiesInTheXdgConfigFolder) {
    const struct {
        const char* home;
        const char* config;
        const char* file;
    } cases[] = {
        {"/home/ann", "/tmp/config", "/tmp/config/rovalt-editor-starter/location"},
        {"/home/ann", nullptr, "/home/ann/.config/rovalt-editor-starter/location"},
        {"/home/ann", "", "/home/ann/.config/rovalt-editor-starter/location"},
        {"/home/ann", "relative", "/home/ann/.config/rovalt-editor-starter/location"},
        {nullptr, nullptr, ""},
    };
    // Copied before the loop, because setenv may invalidate the text that getenv points to.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    // After the loop this pointer is only compared with null, to tell an unset variable from an
    // empty one; its text is in the copy below.
    const char* const config = getenv("XDG_CONFIG_HOME");
    const std::string previousConfig = config ? config : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A null value must not be passed to setenv, so null in the table means the variable is
        // removed.
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(RememberedLocation::DefaultFile(), c.file);
    }
    setenv("HOME", home.c_str(), 1);
    config ? setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}
