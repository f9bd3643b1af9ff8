// The decisions of the desktop's open request, on a real game folder and a real PATH; nothing
// is started.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "platform/core/ShellPlan.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// Chooses the folder that PATH consists of in a case: "all" holds wine, wine-own and xdg-open,
// "opener" holds xdg-open alone, and "none" is empty. What is installed on the machine therefore
// cannot change a result.
enum class Helpers { WineAndOpener, OpenerOnly, None };
constexpr Helpers kAll = Helpers::WineAndOpener;
constexpr Helpers kNoWine = Helpers::OpenerOnly;

// Builds a game folder with one file for each kind of decision, and the helper folders beside it.
// SetupStartTest adds Wine prefixes and runners to the same root.
class ShellPlanTest : public testing::Test {
protected:
    void SetUp() override {
        // The first byte is written in octal because such an escape ends after three digits; a
        // hexadecimal one would take the "E" as a further digit. The start of a program is enough,
        // since nothing is run.
        AddProgram("native", "\177ELF\2\1\1");
        AddProgram("rovalt", "#!/bin/sh\n");
        AddProgram("editor.exe", "MZ");
        AddProgram("Tracks/Tarnek/Loop.trk", "640 400\n");  // every file has the bit on NTFS
        // Added as a plain file, without the permissions that AddProgram sets. Compared with
        // "rovalt", which has the same contents, it shows that the execute bit decides.
        game.AddFile("notes.sh", "#!/bin/sh\n");
        game.AddFolder("Editor");  // in the way of "editor" and "EDITOR"
        // The names start with "../" to put the helpers beside the game folder, where Bin() looks
        // for them. Inside it they could be taken for files of the game.
        for (const char* helper : {"all/wine", "all/wine-own", "all/xdg-open", "opener/xdg-open"})
            AddProgram(std::string("../bin/") + helper, "#!/bin/sh\n");
        // PATH still names a real folder when no helper is offered.
        game.AddFolder("../bin/none");
    }

    // Sets the permissions to exactly 0740, so the owner may execute the file whatever permissions
    // it was created with.
    void AddProgram(const std::string& relative, const std::string& contents) const {
        game.AddFile(relative, contents);
        fs::permissions(game.Path(relative), fs::perms::owner_all | fs::perms::group_read);
    }

    std::string Bin(Helpers helpers) const {
        const char* folder = helpers == Helpers::WineAndOpener ? "all"
                             : helpers == Helpers::OpenerOnly  ? "opener"
                                                               : "none";
        return (game.Root() / "bin" / folder).string();
    }

    // The text with $GAME, $BIN, $HOME and $ROOT in place.
    std::string Expand(std::string text, Helpers helpers) const {
        // Replaces each occurrence and searches again from the start of the text, so a value must
        // not contain its own name or the loop would not end. Other dollar signs, as in "$(touch
        // pwned)", stay as they are.
        for (const auto& [name, value] :
             {std::pair{std::string("$GAME"), game.Path()},
              std::pair{std::string("$BIN"), Bin(helpers)}, std::pair{std::string("$HOME"), Home()},
              std::pair{std::string("$ROOT"), game.Root().string()}})
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, name.size(), value);
        return text;
    }

    // A home folder inside the test's own root, so that the Lutris and Bottles files looked up
    // there are the ones the tests made.
    std::string Home() const { return (game.Root() / "home").string(); }

    // Must stay above environment_: members are initialized in the order of declaration, and the
    // value for HOME is computed by Home(), which reads this member.
    GameFolder game;

private:
    // The user's own Wine and home folder have no say.
    Variables environment_{{"PATH", getenv("PATH")},   {"HOME", Home().c_str()},
                           {"WINE", nullptr},          {"WINEPREFIX", nullptr},
                           {"XDG_DATA_HOME", nullptr}, {"XDG_CONFIG_HOME", nullptr}};
};

}  // namespace

// Addresses go to xdg-open unchanged. Files with the execute bit start directly if they are ELF
// programs or scripts, and through Wine if they are Windows programs, whose path then becomes the
// first argument. Other files go to xdg-open without the parameters, so "-x 1" for Loop.trk is
// dropped.
TEST_F(ShellPlanTest, Decisions) {
    const struct {
        const char* what;
        Helpers helpers;
        // Only the file may hold placeholders; the parameters are handed over as written. They are
        // split at blanks without any shell: "-a  b $(touch pwned); rm" becomes the five words
        // "-a", "b", "$(touch", "pwned);" and "rm".
        std::string file, parameters;
        // The subject is the file under its real name, also when the plan fails: "EDITOR.EXE"
        // gives "editor.exe". The program is empty when nothing can be started.
        std::string subject, program;
        Words arguments;
        // Empty for a plan that can be carried out. Otherwise it is the whole message, with the
        // subject in quotes.
        std::string failure;
        std::string started;  // the name of what starts, which names its log
    } cases[] = {
        {"mail link",
         kAll,
         "mailto: support@example.org",
         "",
         "mailto: support@example.org",
         "$BIN/xdg-open",
         {"mailto: support@example.org"},
         "",
         "xdg-open"},
        {"web address",
         kNoWine,
         "HTTPS://example.org/a?b=1&c=2",
         "",
         "HTTPS://example.org/a?b=1&c=2",
         "$BIN/xdg-open",
         {"HTTPS://example.org/a?b=1&c=2"},
         "",
         "xdg-open"},
        {"no URL handler",
         Helpers::None,
         "mailto: support@example.org",
         "",
         "mailto: support@example.org",
         "",
         {},
         "Cannot open \"mailto: support@example.org\": no program to open it with (xdg-open is "
         "missing)",
         ""},
        {"ELF program",
         kAll,
         "native",
         "-a  b $(touch pwned); rm",
         "$GAME/native",
         "$GAME/native",
         {"-a", "b", "$(touch", "pwned);", "rm"},
         "",
         "native"},
        {"script, the exact name before the .exe",
         kAll,
         "rovalt",
         "",
         "$GAME/rovalt",
         "$GAME/rovalt",
         {},
         "",
         "rovalt"},
        {".exe through wine",
         kAll,
         "editor",
         "-x 640 Tracks\\Tarnek\\Loop.trk",
         "$GAME/editor.exe",
         "$BIN/wine",
         {"$GAME/editor.exe", "-x", "640", "Tracks\\Tarnek\\Loop.trk"},
         "",
         "editor.exe"},
        {".exe without wine",
         kNoWine,
         "EDITOR.EXE",
         "-x 640",
         "$GAME/editor.exe",
         "",
         {},
         "Cannot open \"$GAME/editor.exe\": Wine is needed to start it, and none was found. "
         "Install Debian's \"wine\" package (sudo apt install wine) or name one in the WINE "
         "variable, as in WINE=/path/to/wine",
         ""},
        {"document with the execute bit",
         kAll,
         "tracks\\tarnek\\LOOP.trk",
         "-x 1",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "$BIN/xdg-open",
         {"$GAME/Tracks/Tarnek/Loop.trk"},
         "",
         "xdg-open"},
        {"absolute document",
         kAll,
         "$GAME/Tracks/Tarnek/Loop.trk",
         "",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "$BIN/xdg-open",
         {"$GAME/Tracks/Tarnek/Loop.trk"},
         "",
         "xdg-open"},
        {"script without the execute bit",
         kAll,
         "notes.sh",
         "",
         "$GAME/notes.sh",
         "$BIN/xdg-open",
         {"$GAME/notes.sh"},
         "",
         "xdg-open"},
        {"a folder named like the program, in its letter case",
         kAll,
         "Editor",
         "",
         "$GAME/editor.exe",
         "$BIN/wine",
         {"$GAME/editor.exe"},
         "",
         "editor.exe"},
        {"a folder is no file",
         kAll,
         "tracks",
         "",
         "$GAME/tracks",
         "",
         {},
         "Cannot open \"$GAME/tracks\": no such file",
         ""},
        {"document without an association",
         Helpers::None,
         "Tracks/Tarnek/Loop.trk",
         "",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "",
         {},
         "Cannot open \"$GAME/Tracks/Tarnek/Loop.trk\": no program to open it with (xdg-open is "
         "missing)",
         ""},
        {"nothing found",
         kAll,
         "$(touch pwned); rm -rf x",
         "",
         "$GAME/$(touch pwned); rm -rf x",
         "",
         {},
         "Cannot open \"$GAME/$(touch pwned); rm -rf x\": no such file",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the call because planning looks the helpers up on the PATH.
        setenv("PATH", Bin(c.helpers).c_str(), 1);
        const platform::ShellPlan plan =
            platform::PlanOpen(Expand(c.file, c.helpers), c.parameters, game.Path());
        EXPECT_EQ(plan.subject, Expand(c.subject, c.helpers));
        EXPECT_EQ(plan.program, Expand(c.program, c.helpers));
        Words arguments;
        // Expanded word by word, so a path stays one argument even if the temporary folder's name
        // has a blank.
        for (const std::string& argument : c.arguments)
            arguments.push_back(Expand(argument, c.helpers));
        EXPECT_EQ(plan.arguments, arguments);
        EXPECT_EQ(plan.winePrefix, "");
        EXPECT_TRUE(plan.environment.empty());  // no prefix around the game folder
        EXPECT_EQ(plan.failure, Expand(c.failure, c.helpers));
        // A program started through Wine is named by itself, "editor.exe", and not "wine". A plan
        // that failed has no name.
        EXPECT_EQ(platform::StartedName(plan), c.started);
    }
}

namespace {

// Games installed in Wine prefixes the ways Linux users install them, and configurations that
// name a Wine in shapes these programs do not write.
class SetupStartTest : public ShellPlanTest {
protected:
    void SetUp() override {
        // Comes first because the cases below need the helper folders that the base class makes.
        ShellPlanTest::SetUp();
        // Each of these gets a registry file and its own editor.exe. Which Wine belongs to it
        // depends on the configurations added further down, and some prefixes deliberately have
        // none.
        for (const char* prefix :
             {"home/Games/rovalt",
              "home/Games/rovalt-old",
              "home/Games/rovalt-xdg",
              "home/Games/rovalt-gone",
              "home/.local/share/bottles/bottles/Rovalt",
              "home/.var/app/com.usebottles.bottles/data/bottles/bottles/Rovalt",
              "home/.local/share/bottles/bottles/Odd",
              "home/Games/bottle-copy",
              "home/.wine-rovalt",
              "home/Games/odd-big",
              "home/Games/odd-flow",
              "home/Games/odd-deep",
              "home/Games/odd-tab",
              "home/Games/odd-away",
              "home/Games/rovalt-tabs",
              "home/Games/rovalt-ge",
              "home/Games/rovalt-old-ge",
              "home/Games/rovalt-beta",
              "home/Games/no-proton",
              "home/Games/proton-only",
              "home/.local/share/bottles/bottles/Unset"})
            AddPrefix(prefix);
        AddProgram("../home/Games/fresh/drive_c/Games/Rovalt/editor.exe", "MZ");  // no system.reg
        // The link's own path has no prefix around it; only the folder it points to has. The
        // matching case therefore finds its prefix only if the link is followed.
        fs::create_directory_symlink(Home() + "/.wine-rovalt/drive_c/Games/Rovalt",
                                     game.Root() / "linked");
        // Some of these are decoys. "runners/odd" is where the version "../odd" would lead, and
        // "home/runners/soda-7.0-9" lies two folders up from "home/Games/bottle-copy", just as
        // real runners do from a real bottle. Reaching one of them would give a program that the
        // cases do not expect.
        for (const char* runner :
             {"home/.local/share/lutris/runners/wine/lutris-8.0",
              "home/.local/share/lutris/runners/wine/lutris-7.2",
              "home/.local/share/lutris/runners/wine/odd", "home/.local/share/lutris/runners/odd",
              "data/lutris/runners/wine/lutris-9.0", "home/.local/share/bottles/runners/soda-7.0-9",
              "home/runners/soda-7.0-9",
              "home/.var/app/com.usebottles.bottles/data/bottles/runners/caffe-7.20"})
            AddProgram(std::string("../") + runner + "/bin/wine", "#!/bin/sh\n");
        AddProgram("../own/wine", "#!/bin/sh\n");
        // Exists but is not made executable here, so the cases that name it in WINE must fall back
        // to another Wine.
        game.AddFile("../own/plain", "#!/bin/sh\n");
        AddConfigurations();
        AddProtonBuilds();
    }

    // Puts the real paths into the text first, because a configuration is matched to a prefix by
    // the absolute path it names.
    void AddConfiguration(const std::string& relative, const std::string& text) const {
        game.AddFile("../" + relative, Expand(text, Helpers::WineAndOpener));
    }

private:
    void AddPrefix(const std::string& prefix) const {
        // This file is what makes the folder count as a prefix. The folder "fresh" has the same
        // layout without it and is expected to give no prefix.
        game.AddFile("../" + prefix + "/system.reg", "WINE REGISTRY Version 2\n");
        AddProgram("../" + prefix + "/drive_c/Games/Rovalt/editor.exe", "MZ");
    }

    void AddProtonBuilds() const {
        // Proton builds as Lutris keeps them beside its Wine builds: the current layout, the
        // older one with "dist", a name with blanks; one without its "proton" script, and one
        // with the script but no Wine.
        const std::string wine = "home/.local/share/lutris/runners/wine/";
        // "no-proton" gets a Wine and libraries here but no script below, so it must not pass for
        // a Proton build although its folders look like one.
        for (const char* folder : {"GE-Proton9-20/files", "Proton 9.0 (Beta)/files",
                                   "Proton-4.11/dist", "no-proton/files"}) {
            AddProgram("../" + wine + folder + "/bin/wine", "#!/bin/sh\n");
            for (const char* libraries : {"lib", "lib64", "lib/wine", "lib64/wine"})
                game.AddFolder("../" + wine + folder + "/" + libraries);
        }
        // Only this build has the additional library folder, so its LD_LIBRARY_PATH has three
        // entries where the other builds have two.
        game.AddFolder("../" + wine + "GE-Proton9-20/files/lib/x86_64-linux-gnu");
        // "only" gets the script without any Wine, the reverse of "no-proton". Both cases end at
        // the wine on the PATH.
        for (const char* proton : {"GE-Proton9-20", "Proton 9.0 (Beta)", "Proton-4.11", "only"})
            AddProgram("../" + wine + proton + "/proton", "#!/usr/bin/env python3\n");
        const std::string games = "home/.local/share/lutris/games/";
        // As Lutris writes a game with a GE-Proton build.
        AddConfiguration(games + "rovalt-ge.yml",
                         "game:\n  exe: $HOME/Games/rovalt-ge/drive_c/Games/Rovalt/Rovalt.exe\n"
                         "  prefix: $HOME/Games/rovalt-ge\ngame_slug: rovalt\nname: Rovalt\n"
                         "requires: null\nscript:\n  files: []\nslug: rovalt-1700000000\n"
                         "system: {}\nversion: Installer\nwine:\n  battleye: true\n  dxvk: "
                         "true\n  eac: true\n  version: GE-Proton9-20\nyear: 2004\n");
        AddConfiguration(
            games + "rovalt-old-ge.yml",
            "game:\n  prefix: $HOME/Games/rovalt-old-ge\nwine:\n  version: Proton-4.11\n");
        // The version has blanks and brackets but no quotes, so the value must be read to the end
        // of the line and not just to the first blank.
        AddConfiguration(
            games + "rovalt-beta.yml",
            "game:\n  prefix: $HOME/Games/rovalt-beta\nwine:\n  version: Proton 9.0 (Beta)\n");
        AddConfiguration(games + "no-proton.yml",
                         "game:\n  prefix: $HOME/Games/no-proton\nwine:\n  version: no-proton\n");
        AddConfiguration(games + "proton-only.yml",
                         "game:\n  prefix: $HOME/Games/proton-only\nwine:\n  version: only\n");
    }

    void AddConfigurations() const {
        const std::string games = "home/.local/share/lutris/games/";
        // One file with several things to read past: carriage returns, a comment line, quotes, a
        // delimiter at the end of the prefix and a comment after the version. The runner is found
        // only if the prefix still equals the folder and the version is exactly "lutris-8.0".
        AddConfiguration(games + "rovalt-1700000000.yml",
                         "# written by Lutris\r\ngame:\r\n  exe: "
                         "$HOME/Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe\r\n  prefix: "
                         "\"$HOME/Games/rovalt/\"\r\n\r\nsystem: {}\r\nwine:\r\n  version: "
                         "lutris-8.0  # the runner\r\n");
        // Here the wine section comes before the game section, the indentation is four blanks and
        // the quotes are single. The file lies outside the data folder and is found only when
        // XDG_CONFIG_HOME names "config".
        AddConfiguration(
            "config/lutris/games/rovalt-old.yml",
            "wine:\n    version: lutris-7.2\ngame:\n    prefix: '$HOME/Games/rovalt-old'\n");
        AddConfiguration("data/lutris/games/rovalt-xdg.yml",
                         "game:\n  prefix: $HOME/Games/rovalt-xdg\nwine:\n  version: lutris-9.0\n");
        // The configuration matches its prefix, but no such runner exists, so the prefix is kept
        // and the wine on the PATH is used.
        AddConfiguration(
            games + "rovalt-gone.yml",
            "game:\n  prefix: $HOME/Games/rovalt-gone\nwine:\n  version: lutris-gone\n");
        // Tabs between the values and the line ends or comments are white space, as for any
        // YAML reader (a file edited on Windows, here also with its line ends).
        AddConfiguration(games + "rovalt-tabs.yml",
                         "game:\r\n  prefix:\t$HOME/Games/rovalt-tabs\t\r\nwine:\r\n  version: "
                         "lutris-7.2\t# the runner\r\n");
        // Each odd shape names the runner "odd", which would be found if it were read.
        const std::string big = "game:\n  prefix: $HOME/Games/odd-big\nwine:\n  version: odd\n";
        // The filler takes up the rest of 64 KiB, and the "#" and the line end add two bytes:
        // 65538 before $HOME is replaced by the longer path. The useful lines come first, so
        // reading just the head of the file would find them; such a file must be ignored as a
        // whole.
        AddConfiguration(games + "odd-big.yml",
                         big + "#" + std::string(64 * 1024 - big.size(), 'x') + "\n");
        AddConfiguration(games + "odd-flow.yml",
                         "game: {prefix: $HOME/Games/odd-flow}\nwine: {version: odd}\n");
        // The prefix is one level too deep. A reader that only looked for the word "prefix"
        // somewhere below "game" would accept it.
        AddConfiguration(
            games + "odd-deep.yml",
            "game:\n  options:\n    prefix: $HOME/Games/odd-deep\nwine:\n  version: odd\n");
        AddConfiguration(games + "odd-tab.yml",
                         "game:\n\tprefix: $HOME/Games/odd-tab\nwine:\n\tversion: odd\n");
        // A runner does exist at the place this version leads to, so the case fails if the name is
        // simply joined to the runners folder.
        AddConfiguration(games + "odd-away.yml",
                         "game:\n  prefix: $HOME/Games/odd-away\nwine:\n  version: ../odd\n");
        // A pipe without a writer among the configurations: opening it in the blocking way would
        // hang each test that searches this folder.
        ASSERT_EQ(
            mkfifo(Expand("$HOME/.local/share/lutris/games/fifo.yml", Helpers::None).c_str(), 0600),
            0);
        AddConfiguration("home/.local/share/bottles/bottles/Rovalt/bottle.yml",
                         "Arch: win64\nName: Rovalt\nRunner: soda-7.0-9\nDXVK: dxvk-2.3\n");
        // The name of the bottle is the same as above but the runner is another one, so the result
        // shows which of the two data folders was used.
        AddConfiguration(
            "home/.var/app/com.usebottles.bottles/data/bottles/bottles/Rovalt/bottle.yml",
            "Name: Rovalt\nRunner: 'caffe-7.20'\n");
        // A complete bottle whose parent folder is "Games" and not "bottles". Its runner must not
        // be looked up, although one lies at the matching place.
        AddConfiguration("home/Games/bottle-copy/bottle.yml", "Name: Rovalt\nRunner: soda-7.0-9\n");
        // The runner exists, but the key is nested below "Parameters" and only one at the top
        // level counts.
        AddConfiguration("home/.local/share/bottles/bottles/Odd/bottle.yml",
                         "Name: Odd\nParameters:\n  Runner: soda-7.0-9\n");
    }
};

}  // namespace

// Plans the start of the same editor.exe from many folders and checks which Wine, prefix and
// variables come out. A usable WINE variable wins, then the runner that Lutris or Bottles names
// for the prefix, then the wine on the PATH.
TEST_F(SetupStartTest, AWindowsProgramRunsInItsPrefixWithItsWine) {
    // The place of the runners while XDG_DATA_HOME is unset, as the fixture leaves it. Cases that
    // set it expect another folder.
    const std::string lutris = "$HOME/.local/share/lutris/runners/wine/";
    const std::string ge = lutris + "GE-Proton9-20/files";
    const std::string beta = lutris + "Proton 9.0 (Beta)/files";
    const std::string old = lutris + "Proton-4.11/dist";
    // The order matters, since the variables are compared as whole texts: lib64 first, then the
    // additional folder, then lib. An inherited LD_LIBRARY_PATH is expected after them, as in
    // "...:/opt/gl:/opt/x".
    const Words geLibraries = {
        "LD_LIBRARY_PATH=" + ge + "/lib64:" + ge + "/lib/x86_64-linux-gnu:" + ge + "/lib",
        "WINEDLLPATH=" + ge + "/lib64/wine:" + ge + "/lib/wine"};
    // Names the prefix in the message, although the failed plan itself is expected to have none.
    const std::string noWine =
        "Wine is needed to start it in the Wine prefix \"$HOME/.wine-rovalt\", and none was "
        "found. Install Debian's \"wine\" package (sudo apt install wine) or name one in the "
        "WINE variable, as in WINE=/path/to/wine";
    // WINE counts when it is an absolute path to an executable file or a bare name found on the
    // PATH. "../own/wine" and the file "plain" are passed over in favour of the Lutris runner.
    const struct {
        const char* what;
        // Split at blanks, so a value cannot contain one.
        std::string environment;  // NAME=value words
        Helpers helpers;
        std::string folder;  // of "editor.exe", in $ROOT
        std::string program, prefix, failure;
        // Empty by default, so that only the cases with a Proton build list library variables. A
        // Wine named by WINE gets none, even in the prefix of such a build.
        Words wineNeeds{};  // NAME=value, the variables besides WINEPREFIX
    } cases[] = {
        {"Lutris, configuration in the data folder", "", kAll,
         "home/Games/rovalt/drive_c/Games/Rovalt", lutris + "lutris-8.0/bin/wine",
         "$HOME/Games/rovalt", ""},
        {"Lutris with a Proton build", "", kAll, "home/Games/rovalt-ge/drive_c/Games/Rovalt",
         ge + "/bin/wine", "$HOME/Games/rovalt-ge", "", geLibraries},
        {"Lutris with a Proton build, libraries inherited", "LD_LIBRARY_PATH=/opt/gl:/opt/x", kAll,
         "home/Games/rovalt-ge/drive_c/Games/Rovalt", ge + "/bin/wine", "$HOME/Games/rovalt-ge", "",
         Words{geLibraries[0] + ":/opt/gl:/opt/x", geLibraries[1]}},
        {"Lutris with an older Proton build", "", kAll,
         "home/Games/rovalt-old-ge/drive_c/Games/Rovalt", old + "/bin/wine",
         "$HOME/Games/rovalt-old-ge", "",
         Words{"LD_LIBRARY_PATH=" + old + "/lib64:" + old + "/lib",
               "WINEDLLPATH=" + old + "/lib64/wine:" + old + "/lib/wine"}},
        {"Lutris with a Proton build whose name has blanks", "", kAll,
         "home/Games/rovalt-beta/drive_c/Games/Rovalt", beta + "/bin/wine",
         "$HOME/Games/rovalt-beta", "",
         Words{"LD_LIBRARY_PATH=" + beta + "/lib64:" + beta + "/lib",
               "WINEDLLPATH=" + beta + "/lib64/wine:" + beta + "/lib/wine"}},
        {"WINE over a Proton build's Wine, without its libraries", "WINE=$ROOT/own/wine", kAll,
         "home/Games/rovalt-ge/drive_c/Games/Rovalt", "$ROOT/own/wine", "$HOME/Games/rovalt-ge",
         ""},
        {"a Wine under files without a proton script is no Proton build", "", kAll,
         "home/Games/no-proton/drive_c/Games/Rovalt", "$BIN/wine", "$HOME/Games/no-proton", ""},
        {"a Proton build without its Wine", "", kAll, "home/Games/proton-only/drive_c/Games/Rovalt",
         "$BIN/wine", "$HOME/Games/proton-only", ""},
        {"Lutris, configuration in the config folder", "XDG_CONFIG_HOME=$ROOT/config", kAll,
         "home/Games/rovalt-old/drive_c/Games/Rovalt", lutris + "lutris-7.2/bin/wine",
         "$HOME/Games/rovalt-old", ""},
        {"Lutris, values followed by tabs", "", kAll, "home/Games/rovalt-tabs/drive_c/Games/Rovalt",
         lutris + "lutris-7.2/bin/wine", "$HOME/Games/rovalt-tabs", ""},
        {"Lutris in another data folder", "XDG_DATA_HOME=$ROOT/data", kAll,
         "home/Games/rovalt-xdg/drive_c/Games/Rovalt",
         "$ROOT/data/lutris/runners/wine/lutris-9.0/bin/wine", "$HOME/Games/rovalt-xdg", ""},
        {"a relative data folder counts not", "XDG_DATA_HOME=../data", kAll,
         "home/Games/rovalt-xdg/drive_c/Games/Rovalt", "$BIN/wine", "$HOME/Games/rovalt-xdg", ""},
        {"Lutris names a runner that is gone", "", kAll,
         "home/Games/rovalt-gone/drive_c/Games/Rovalt", "$BIN/wine", "$HOME/Games/rovalt-gone", ""},
        {"Bottles", "", kAll, "home/.local/share/bottles/bottles/Rovalt/drive_c/Games/Rovalt",
         "$HOME/.local/share/bottles/runners/soda-7.0-9/bin/wine",
         "$HOME/.local/share/bottles/bottles/Rovalt", ""},
        {"Bottles from Flatpak", "", kAll,
         "home/.var/app/com.usebottles.bottles/data/bottles/bottles/Rovalt/drive_c/Games/Rovalt",
         "$HOME/.var/app/com.usebottles.bottles/data/bottles/runners/caffe-7.20/bin/wine",
         "$HOME/.var/app/com.usebottles.bottles/data/bottles/bottles/Rovalt", ""},
        {"a prefix of its own, wine on the PATH, another prefix inherited",
         "WINEPREFIX=$HOME/.wine", kAll, "home/.wine-rovalt/drive_c/Games/Rovalt", "$BIN/wine",
         "$HOME/.wine-rovalt", ""},
        {"a game folder linked into the home folder", "", kAll, "linked", "$BIN/wine",
         "$HOME/.wine-rovalt", ""},
        {"no system.reg yet: no prefix", "WINEPREFIX=$HOME/.wine", kAll,
         "home/Games/fresh/drive_c/Games/Rovalt", "$BIN/wine", "", ""},
        {"WINE names a program", "WINE=$ROOT/own/wine", kAll,
         "home/Games/rovalt/drive_c/Games/Rovalt", "$ROOT/own/wine", "$HOME/Games/rovalt", ""},
        {"WINE names a program on the PATH", "WINE=wine-own", kAll,
         "home/Games/rovalt/drive_c/Games/Rovalt", "$BIN/wine-own", "$HOME/Games/rovalt", ""},
        {"WINE names no executable file", "WINE=$ROOT/own/plain", kAll,
         "home/Games/rovalt/drive_c/Games/Rovalt", lutris + "lutris-8.0/bin/wine",
         "$HOME/Games/rovalt", ""},
        {"WINE names a relative path", "WINE=../own/wine", kAll,
         "home/Games/rovalt/drive_c/Games/Rovalt", lutris + "lutris-8.0/bin/wine",
         "$HOME/Games/rovalt", ""},
        {"Lutris configuration over 64 KiB", "", kAll, "home/Games/odd-big/drive_c/Games/Rovalt",
         "$BIN/wine", "$HOME/Games/odd-big", ""},
        {"Lutris configuration in flow style", "", kAll, "home/Games/odd-flow/drive_c/Games/Rovalt",
         "$BIN/wine", "$HOME/Games/odd-flow", ""},
        {"prefix deeper in the game section", "", kAll, "home/Games/odd-deep/drive_c/Games/Rovalt",
         "$BIN/wine", "$HOME/Games/odd-deep", ""},
        {"indented with tabs", "", kAll, "home/Games/odd-tab/drive_c/Games/Rovalt", "$BIN/wine",
         "$HOME/Games/odd-tab", ""},
        {"a version that leads out of the runners", "", kAll,
         "home/Games/odd-away/drive_c/Games/Rovalt", "$BIN/wine", "$HOME/Games/odd-away", ""},
        {"Runner not at the top level of bottle.yml", "", kAll,
         "home/.local/share/bottles/bottles/Odd/drive_c/Games/Rovalt", "$BIN/wine",
         "$HOME/.local/share/bottles/bottles/Odd", ""},
        {"a bottle without its bottle.yml", "", kAll,
         "home/.local/share/bottles/bottles/Unset/drive_c/Games/Rovalt", "$BIN/wine",
         "$HOME/.local/share/bottles/bottles/Unset", ""},
        {"a bottle outside a bottles folder", "", kAll,
         "home/Games/bottle-copy/drive_c/Games/Rovalt", "$BIN/wine", "$HOME/Games/bottle-copy", ""},
        {"no Wine for the prefix", "WINE=$ROOT/own/plain", kNoWine,
         "home/.wine-rovalt/drive_c/Games/Rovalt", "", "",
         "Cannot open \"$ROOT/home/.wine-rovalt/drive_c/Games/Rovalt/editor.exe\": " + noWine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case. LD_LIBRARY_PATH is removed because the tester's own value would
        // otherwise be appended to the expected one.
        Variables environment{{"PATH", Bin(c.helpers).c_str()}, {"LD_LIBRARY_PATH", nullptr}};
        std::istringstream words(Expand(c.environment, c.helpers));
        for (std::string word; words >> word;) {
            // Splits at the first equals sign, so a value may contain others.
            const size_t equals = word.find('=');
            environment.Set(word.substr(0, equals), word.substr(equals + 1).c_str());
        }
        const std::string folder = game.Root() / c.folder;
        const platform::ShellPlan plan = platform::PlanOpen("EDITOR", "-x 640", folder);
        // The folder stays as it was given, also for "linked": the link is followed to find the
        // prefix but not in the name of the program.
        EXPECT_EQ(plan.subject, folder + "/editor.exe");
        EXPECT_EQ(plan.program, Expand(c.program, c.helpers));
        EXPECT_EQ(plan.winePrefix, Expand(c.prefix, c.helpers));
        Words variables;
        // Keeps the order in which the plan lists its variables, so the comparison below covers
        // the order too.
        for (const auto& [name, value] : plan.environment)
            variables.push_back(std::string(name).append(1, '=').append(value));
        Words expected;
        // Without a prefix the plan must not list WINEPREFIX at all. That is the case for "fresh",
        // even though the variable is inherited there.
        if (!c.prefix.empty()) expected.push_back("WINEPREFIX=" + Expand(c.prefix, c.helpers));
        for (const std::string& variable : c.wineNeeds)
            expected.push_back(Expand(variable, c.helpers));
        EXPECT_EQ(variables, expected);
        EXPECT_EQ(plan.failure, Expand(c.failure, c.helpers));
        const Words arguments{folder + "/editor.exe", "-x", "640"};
        // A plan that failed must carry no arguments, so nothing is left over that could be
        // started by mistake.
        EXPECT_EQ(plan.arguments, c.failure.empty() ? arguments : Words{});
        // editor.exe is a Windows program, so each plan here that succeeds goes through Wine.
        EXPECT_EQ(plan.throughWine, c.failure.empty());
    }
}
