// The folder the program starts in, and the location it keeps between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "launcher/Location.h"
#include "platform/core/Files.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// What the remembered location's file holds.
enum class Kept { Nothing, TheGame, AFolderWithoutTheGame, AMissingFolder, Unreadable };

// Both game and other hold Rovalt.exe while home does not; with two game folders, a case can tell
// whether the argument, the current folder or the remembered one won.
class LocationTest : public testing::Test {
protected:
    LocationTest() {
        game.AddFile("Rovalt.exe");
        other.AddFile("Rovalt.exe");
    }

    std::string File() const { return (home.Root() / "config" / "location").string(); }

    // The config folder is wiped first, because an earlier case may have left a directory where
    // this one needs a file. The stream closes on return, so the line is on disk before the caller
    // goes on.
    void Keep(Kept kept) const {
        fs::remove_all(home.Root() / "config");
        fs::create_directories(home.Root() / "config");
        std::ofstream file;
        // Opening would create an empty file, which is not the same as no file, and for Unreadable
        // it would occupy the path of the directory made below.
        if (kept != Kept::Nothing && kept != Kept::Unreadable) file.open(File());
        switch (kept) {
            case Kept::Nothing: break;
            case Kept::TheGame: file << game.Path() << '\n'; break;
            case Kept::AFolderWithoutTheGame: file << home.Path() << '\n'; break;
            case Kept::AMissingFolder: file << game.Path("gone") << '\n'; break;
            case Kept::Unreadable: fs::create_directories(File()); break;
        }
    }

    GameFolder game{"games/Rovalt"};
    GameFolder other{"games/Other"};
    GameFolder home{"home"};  // the desktop starts programs in the home folder
};

}  // namespace

// The cases pin an order: an existing argument, then the current folder if it holds the game, then
// the remembered folder if it holds the game, else the current folder stays. Argument home with
// current game ends in home, although home lacks the game.
TEST_F(LocationTest, TheStartFolder) {
    const std::map<std::string, std::string> folders = {{"game", game.Path()},
                                                        {"other", other.Path()},
                                                        {"home", home.Path()},
                                                        {"missing", home.Path("missing")}};
    const struct {
        const char* what;
        const char* argument;
        const char* current;
        Kept kept;
        const char* expected;
    } cases[] = {
        {"the argument", "other", "home", Kept::TheGame, "other"},
        {"the argument, started in a game folder", "other", "game", Kept::Nothing, "other"},
        {"an argument without the game", "home", "game", Kept::TheGame, "home"},
        {"a missing argument, as without one", "missing", "home", Kept::TheGame, "game"},
        {"remembered", nullptr, "home", Kept::TheGame, "game"},
        {"nothing remembered", nullptr, "home", Kept::Nothing, "home"},
        {"stale", nullptr, "home", Kept::AFolderWithoutTheGame, "home"},
        {"stale, the folder gone", nullptr, "home", Kept::AMissingFolder, "home"},
        {"unreadable", nullptr, "home", Kept::Unreadable, "home"},
        {"inside a game folder", nullptr, "other", Kept::TheGame, "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keep(c.kept);
        // The working directory belongs to the whole process and the call below may change it, so
        // each case sets it anew.
        fs::current_path(folders.at(c.current));
        EnterStartFolder(c.argument ? folders.at(c.argument).c_str() : nullptr,
                         TRememberedLocation(File()));
        EXPECT_EQ(platform::GetCurrentDir(), folders.at(c.expected));
    }
}

TEST_F(LocationTest, WrittenOnlyWhenItChangesAndAFailureSaidOnce) {
    TRememberedLocation remembered(File());
    Keep(Kept::Nothing);
    remembered.Write(game.Path());
    EXPECT_EQ(remembered.Read(), game.Path());
    remembered.Write(other.Path());
    EXPECT_EQ(remembered.Read(), other.Path());

    Keep(Kept::Unreadable);
    testing::internal::CaptureStderr();
    // Both writes go through one object and both fail; the whole captured text is compared, so a
    // second message would fail the test.
    remembered.Write(game.Path());
    remembered.Write(other.Path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "EditorStarter: cannot remember the game folder: " + File() + ": Is a directory\n");
    EXPECT_EQ(remembered.Read(), "");
}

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
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    // Used after the loop only to tell unset from empty; the text itself is copied, since setenv
    // may invalidate what getenv returned.
    const char* const config = getenv("XDG_CONFIG_HOME");
    const std::string previousConfig = config ? config : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(TRememberedLocation::DefaultFile(), c.file);
    }
    // The loop uses EXPECT, not ASSERT, so a failed case still reaches the restoring of the
    // variables for later tests.
    setenv("HOME", home.c_str(), 1);
    config ? setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}
