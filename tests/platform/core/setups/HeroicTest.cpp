// Heroic's games and how their Windows programs start, from Heroic's files as it writes them, in
// a home folder of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/setups/Heroic.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;
using Environment = std::vector<std::pair<std::string, std::string>>;

// A GOG game with a Wine build, as Heroic writes it: indented, the prefix under "~".
const Files kGogWithWine = {
    {".config/heroic/gog_store/installed.json",
     R"({
  "installed": [
    {
      "platform": "windows",
      "install_path": "$HOME/Games/Heroic/Rovalt",
      "appName": "1207658930",
      "versionEtag": "\"0c8f3a\""
    }
  ]
})"},
    {".config/heroic/GamesConfig/1207658930.json",
     R"({
  "1207658930": {
    "winePrefix": "~/Games/Heroic/Prefixes/default/Rovalt",
    "wineVersion": {
      "bin": "$HOME/.config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine",
      "name": "Wine - Wine-GE-Proton8-26",
      "type": "wine"
    }
  },
  "version": "v0",
  "explicit": true
})"},
    {".config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine", "#!/bin/sh\n"},
    {"Games/Heroic/Rovalt/Rovalt.exe", "MZ"},
};

// An Epic game with a Proton, on one line as Heroic also writes it; a blank in the Proton's path.
const Files kEpicWithProton = {
    {".config/heroic/legendaryConfig/legendary/installed.json",
     R"({"Sparrow": {"app_name": "Sparrow", "install_path": "$HOME/Games/Heroic/RovaltEpic",)"
     R"( "title": "Rovalt", "platform": "Windows"}})"},
    {".config/heroic/GamesConfig/Sparrow.json",
     R"({"Sparrow":{"winePrefix":"$HOME/Games/Heroic/Prefixes/default/RovaltEpic",)"
     R"("wineVersion":{"bin":"$HOME/.config/heroic/tools/proton/Proton 9.0 (Beta)/proton",)"
     R"json("name":"Proton - Proton 9.0 (Beta)","type":"proton"},"autoInstallDxvk":false},)json"
     R"("version":"v0","explicit":true})"},
    {".config/heroic/tools/proton/Proton 9.0 (Beta)/proton", "#!/usr/bin/env python3\n"},
    {"Games/Heroic/RovaltEpic/Bin/Rovalt.exe", "MZ"},
};

// Files that are read after the given ones, replacing those of the same name.
Files With(Files files, const Files& changes) {
    // files is a copy, so the shared constants stay as they are for the next case. A name in both
    // sets takes the contents from changes, a new name is added: the GOG and the Epic set have no
    // name in common, so joining them gives 4 + 4 = 8 files.
    for (const auto& [name, contents] : changes) files[name] = contents;
    return files;
}

// The counterpart of With for things a user has removed. Erasing a name that is not in the set
// does nothing, so the name must match the key letter for letter, or the case runs on the full
// set.
Files Without(Files files, const std::string& name) {
    files.erase(name);
    return files;
}

// GoogleTest makes a new object of this class for each TEST_F, so the tests share no home folder.
// Within one test the folder stays, and what several calls of Write put there adds up.
class HeroicTest : public testing::Test {
protected:
    // The path is put together from the root and does not depend on the folder being there. It
    // therefore still holds after a case has removed the home, and Write makes the folder anew.
    std::string Home() const { return (home_.Root() / "home").string(); }

    // Puts the home folder in place of "$HOME", 5 characters long, until none is left. The search
    // begins again at the front each time, so it ends only because the home's own path has no
    // "$HOME" in it. A "~" is left alone: resolving that is up to the code under test.
    std::string Expand(std::string text) const {
        for (size_t at = text.find("$HOME"); at != std::string::npos; at = text.find("$HOME"))
            text.replace(at, 5, Home());
        return text;
    }

    // Names are relative to the home folder and taken as they are; only the contents go through
    // Expand. Files from earlier calls remain, and one of the same name is overwritten.
    void Write(const Files& files) const {
        for (const auto& [name, contents] : files) {
            const fs::path path = fs::path(Home()) / name;
            fs::create_directories(path.parent_path());
            // The stream is a temporary that closes at the end of this statement, so the contents
            // are on disk before the rights change and before a test reads them.
            std::ofstream(path) << Expand(contents);
            fs::permissions(path, fs::perms::owner_all);
        }
    }

    // The members go by position: home, data folder, configuration folder. The third is what makes
    // ".config/heroic/..." in the file sets Heroic's configuration, and the test user's real
    // folders stay out of it.
    platform::SetupPlaces Places() const {
        return {Home(), Home() + "/.local/share", Home() + "/.config"};
    }

    // Asks a new HeroicSetup each time, so no answer rests on what an earlier case had on disk. No
    // value means the program is not Heroic's; a value holds either a program to run or a failure
    // to tell the user.
    std::optional<platform::WindowsStart> Start(const std::string& program) const {
        return platform::HeroicSetup().Start(Expand(program), Places());
    }

private:
    GameFolder home_{"home"};
    // Null takes WINE out of the environment. If the machine running the tests had it set, its
    // Wine would take the place of the build from Heroic's settings, and the cases that expect
    // that build would fail.
    Variables environment_{{"WINE", nullptr}};
};

}  // namespace

// Each case lays out a home, asks once how its program starts and compares the whole answer. A
// removed Wine or Proton has to give a failure that names it, while settings that are damaged,
// absent or of an unknown kind have to give no answer, as for a program outside the games.
TEST_F(HeroicTest, StartsAProgramOfAGameWithItsWineOrProtonInItsPrefix) {
    // Two limits are met with settings that are otherwise well formed: two objects and 64 arrays
    // nest 66 levels deep, over the 64 allowed, and 8 << 20 = 8388608 blanks after valid JSON pass
    // 8 MiB. Folders are compared by whole names, so "Rovalt" does not hold a program in
    // "Rovalt2". Where both "Games" and "Games/Heroic/Rovalt" hold it, the deeper one decides.
    const struct {
        const char* what;
        Files files;
        std::string program;
        std::string started;  // empty: not Heroic's
        // A Proton is a script that takes a command first, here "runinprefix"; a Wine build is
        // given nothing before the program.
        std::vector<std::string> arguments;
        // Compared in this order. For a Proton, STEAM_COMPAT_DATA_PATH is the prefix folder from
        // the settings, while WINEPREFIX gets "/pfx" added once that folder exists inside it.
        Environment environment;
        // Only a part, since the full message may have other words around it. When this is set,
        // started stays empty, and the loop below looks at the failure first.
        std::string failure;  // a part of the message
    } cases[] = {
        {"a GOG game with a Wine build, its prefix under ~",
         kGogWithWine,
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "$HOME/.config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/Rovalt"}},
         ""},
        {"an Epic game with a Proton whose prefix has no pfx yet",
         kEpicWithProton,
         "$HOME/Games/Heroic/RovaltEpic/Bin/Rovalt.exe",
         "$HOME/.config/heroic/tools/proton/Proton 9.0 (Beta)/proton",
         {"runinprefix"},
         {{"STEAM_COMPAT_DATA_PATH", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"},
          {"STEAM_COMPAT_CLIENT_INSTALL_PATH", "$HOME/.steam/steam"},
          {"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"}},
         ""},
        {"a Proton prefix with pfx inside",
         With(kEpicWithProton, {{"Games/Heroic/Prefixes/default/RovaltEpic/pfx/system.reg", ""}}),
         "$HOME/Games/Heroic/RovaltEpic/Bin/Rovalt.exe",
         "$HOME/.config/heroic/tools/proton/Proton 9.0 (Beta)/proton",
         {"runinprefix"},
         {{"STEAM_COMPAT_DATA_PATH", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"},
          {"STEAM_COMPAT_CLIENT_INSTALL_PATH", "$HOME/.steam/steam"},
          {"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic/pfx"}},
         ""},
        {"a Proton with Steam installed, whose folder Proton is told",
         With(kEpicWithProton, {{".local/share/Steam/steamapps/libraryfolders.vdf", ""}}),
         "$HOME/Games/Heroic/RovaltEpic/Bin/Rovalt.exe",
         "$HOME/.config/heroic/tools/proton/Proton 9.0 (Beta)/proton",
         {"runinprefix"},
         {{"STEAM_COMPAT_DATA_PATH", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"},
          {"STEAM_COMPAT_CLIENT_INSTALL_PATH", "$HOME/.local/share/Steam"},
          {"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"}},
         ""},
        {"an Amazon game whose settings come from the defaults",
         {{".config/heroic/nile_config/nile/installed.json",
           R"([{"id": "amzn1.adg.product.1b2c", "path": "$HOME/Games/Heroic/RovaltAmazon"}])"},
          {".config/heroic/config.json",
           R"({"defaultSettings": {"winePrefix": "~/Games/Heroic/Prefixes/default",)"
           R"( "wineVersion": {"bin": "$HOME/wine/bin/wine", "type": "wine"}}, "version": "v0"})"},
          {"wine/bin/wine", "#!/bin/sh\n"},
          {"Games/Heroic/RovaltAmazon/Rovalt.exe", "MZ"}},
         "$HOME/Games/Heroic/RovaltAmazon/Rovalt.exe",
         "$HOME/wine/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default"}},
         ""},
        {"a game's own setting over the default one",
         With(kGogWithWine,
              {{".config/heroic/config.json",
                R"({"defaultSettings": {"winePrefix": "$HOME/other",)"
                R"( "wineVersion": {"bin": "$HOME/other/wine", "type": "proton"}}})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "$HOME/.config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/Rovalt"}},
         ""},
        {"a sideloaded game found by its program's folder",
         {{".config/heroic/sideload_apps/library.json",
           R"({"games": [{"app_name": "vX3rT9kLmQ", "title": "Rovalt",)"
           R"( "install": {"executable": "$HOME/Games/Rovalt/Rovalt.exe"}}]})"},
          {".config/heroic/GamesConfig/vX3rT9kLmQ.json",
           R"({"vX3rT9kLmQ": {"winePrefix": "$HOME/Prefix",)"
           R"( "wineVersion": {"bin": "$HOME/wine/bin/wine", "type": "wine"}}})"},
          {"wine/bin/wine", "#!/bin/sh\n"},
          {"Games/Rovalt/editor.exe", "MZ"}},
         "$HOME/Games/Rovalt/editor.exe",
         "$HOME/wine/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Prefix"}},
         ""},
        {"Heroic from Flatpak",
         {{".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json",
           R"({"installed": [{"appName": "1", "install_path": "$HOME/Flat/Rovalt"}]})"},
          {".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/1.json",
           R"({"1": {"winePrefix": "$HOME/Prefix",)"
           R"( "wineVersion": {"bin": "$HOME/wine/bin/wine", "type": "wine"}}})"},
          {"wine/bin/wine", "#!/bin/sh\n"},
          {"Flat/Rovalt/Rovalt.exe", "MZ"}},
         "$HOME/Flat/Rovalt/Rovalt.exe",
         "$HOME/wine/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Prefix"}},
         ""},
        {"a removed Wine build",
         Without(kGogWithWine, ".config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine"),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         "Wine-GE-Proton8-26/bin/wine\", is missing"},
        {"a removed Proton",
         Without(kEpicWithProton, ".config/heroic/tools/proton/Proton 9.0 (Beta)/proton"),
         "$HOME/Games/Heroic/RovaltEpic/Bin/Rovalt.exe",
         "",
         {},
         {},
         "Proton 9.0 (Beta)/proton\", is missing"},
        {"a program outside every game",
         kGogWithWine,
         "$HOME/Games/Other/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"a game folder that only begins like the program's",
         With(kGogWithWine, {{"Games/Heroic/Rovalt2/Rovalt.exe", "MZ"}}),
         "$HOME/Games/Heroic/Rovalt2/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"a program in another Wine prefix below a folder added by hand",
         With(kGogWithWine,
              {{".config/heroic/sideload_apps/library.json",
                R"({"games": [{"app_name": "vX3", "folder_name": "$HOME/Games"}]})"},
               {".config/heroic/GamesConfig/vX3.json",
                R"({"vX3": {"winePrefix": "$HOME/Prefix",)"
                R"( "wineVersion": {"bin": "$HOME/wine/bin/wine", "type": "wine"}}})"},
               {"wine/bin/wine", "#!/bin/sh\n"},
               {"Games/rovalt/system.reg", ""},
               {"Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe", "MZ"}}),
         "$HOME/Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"the deepest of two game folders that hold the program",
         With(kGogWithWine,
              {{".config/heroic/sideload_apps/library.json",
                R"({"games": [{"app_name": "vX3", "folder_name": "$HOME/Games"}]})"},
               {".config/heroic/GamesConfig/vX3.json",
                R"({"vX3": {"winePrefix": "$HOME/Prefix",)"
                R"( "wineVersion": {"bin": "$HOME/wine/bin/wine", "type": "wine"}}})"},
               {"wine/bin/wine", "#!/bin/sh\n"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "$HOME/.config/heroic/tools/wine/Wine-GE-Proton8-26/bin/wine",
         {},
         {{"WINEPREFIX", "$HOME/Games/Heroic/Prefixes/default/Rovalt"}},
         ""},
        {"a Wine of another type",
         With(kGogWithWine, {{".config/heroic/GamesConfig/1207658930.json",
                              R"({"1207658930": {"winePrefix": "$HOME/Prefix",)"
                              R"( "wineVersion": {"bin": "/opt/cxoffice/bin/wine",)"
                              R"( "type": "crossover"}}})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"damaged settings",
         With(kGogWithWine, {{".config/heroic/GamesConfig/1207658930.json",
                              R"({"1207658930": {"winePrefix": "$HOME/Prefix",)"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"settings of another shape",
         With(kGogWithWine, {{".config/heroic/GamesConfig/1207658930.json",
                              R"({"1207658930": ["winePrefix", "wineVersion"]})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"no settings",
         Without(kGogWithWine, ".config/heroic/GamesConfig/1207658930.json"),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"installed games of another shape",
         With(kGogWithWine,
              {{".config/heroic/gog_store/installed.json",
                R"({"installed": {"appName": "1207658930", "install_path": "$HOME/Games"}})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"an app name that leads out of the settings folder",
         With(kGogWithWine, {{".config/heroic/gog_store/installed.json",
                              R"({"installed": [{"appName": "../GamesConfig/1207658930",)"
                              R"( "install_path": "$HOME/Games/Heroic/Rovalt"}]})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"settings nested deeper than 64 levels",
         With(kGogWithWine, {{".config/heroic/GamesConfig/1207658930.json",
                              R"({"1207658930": {"winePrefix": "$HOME/Prefix", "wineVersion": {)"
                              R"("bin": "$HOME/wine", "type": "wine"}, "deep": )" +
                                  std::string(64, '[') + std::string(64, ']') + "}}"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"settings over 8 MiB",
         With(kGogWithWine, {{".config/heroic/GamesConfig/1207658930.json",
                              kGogWithWine.at(".config/heroic/GamesConfig/1207658930.json") +
                                  std::string(8 << 20, ' ')}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
        {"a relative install folder",
         With(kGogWithWine, {{".config/heroic/gog_store/installed.json",
                              R"({"installed": [{"appName": "1207658930",)"
                              R"( "install_path": "Games/Heroic/Rovalt"}]})"}}),
         "$HOME/Games/Heroic/Rovalt/Rovalt.exe",
         "",
         {},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.files);
        const std::optional<platform::WindowsStart> start = Start(c.program);
        // Nothing expected at all, so a value of any kind is wrong here, one with a failure too:
        // the user must not get a message about Heroic for a program that is not started through
        // it.
        if (c.started.empty() && c.failure.empty()) {
            EXPECT_FALSE(start.has_value());
        } else if (!c.failure.empty()) {
            // ASSERT rather than EXPECT, because the next lines look inside the optional, which is
            // undefined when it is empty. It leaves the whole test, so the cases after a failing
            // one do not run.
            ASSERT_TRUE(start.has_value());
            EXPECT_NE(start->failure.find(c.failure), std::string::npos) << start->failure;
            // A failure comes without a program, so a caller cannot start something by looking at
            // the program alone.
            EXPECT_EQ(start->program, "");
        } else {
            ASSERT_TRUE(start.has_value());
            EXPECT_EQ(start->failure, "");
            EXPECT_EQ(start->program, Expand(c.started));
            EXPECT_EQ(start->arguments, c.arguments);
            // The table is built without the home's path, so "$HOME" in the values is filled in
            // here; the names have none. Comparing the vectors checks order and number too, so an
            // extra variable fails the case.
            Environment expected;
            for (const auto& [name, value] : c.environment)
                expected.emplace_back(name, Expand(value));
            EXPECT_EQ(start->environment, expected);
        }
        // The cases share one home. Without this the Wine script of an earlier case would still
        // lie there in "a removed Wine build", and the setup would find a program where the case
        // expects a failure.
        fs::remove_all(Home());
    }
}

// WINE replaces the build of the game whose type is "wine". The Epic game's type is "proton", so
// its start has to stay the same although the variable is set at the same moment.
TEST_F(HeroicTest, TheWineVariableStandsInForAWineBuildButNotForAProton) {
    Write(With(kGogWithWine, kEpicWithProton));
    // Added to the files already written. The blank in the name shows that WINE is taken as one
    // path and not split into a command and its arguments.
    Write({{"bin/my wine", "#!/bin/sh\n"}});
    const std::string wine = Expand("$HOME/bin/my wine");
    // Sets WINE over the fixture's removal of it until the end of this test. The string it points
    // into is declared before it and so lives longer.
    Variables variable{{"WINE", wine.c_str()}};
    EXPECT_EQ(Start("$HOME/Games/Heroic/Rovalt/Rovalt.exe")->program, wine);
    EXPECT_EQ(Start("$HOME/Games/Heroic/RovaltEpic/Bin/Rovalt.exe")->program,
              Expand("$HOME/.config/heroic/tools/proton/Proton 9.0 (Beta)/proton"));
}

TEST_F(HeroicTest, ListsTheGamesOfEveryStoreWithTheirPrefixes) {
    Write(With(kGogWithWine, kEpicWithProton));
    // Neither game has settings, and there is no config.json with defaults, so their prefixes are
    // empty. Amazon's entry has no title: the name comes from the last part of its path, and the
    // closing slash is dropped first, giving "RovaltAmazon". The sideloaded entry needs the
    // delimiter "json" because its title has a bracket followed by a quote, which would end a
    // plain raw string.
    Write({{".config/heroic/nile_config/nile/installed.json",
            R"([{"id": "amzn1", "path": "$HOME/Games/Heroic/RovaltAmazon/"}])"},
           {".config/heroic/sideload_apps/library.json",
            R"json({"games": [{"app_name": "vX3", "title": "Rovalt (mine)",)json"
            R"( "folder_name": "$HOME/Games/Rovalt"}]})"}});
    std::vector<std::string> games;
    // Each game becomes one line with its setup, name, folder and prefix, so a mismatch prints as
    // readable text and one comparison covers number, order and fields.
    for (const platform::InstalledGame& game : platform::HeroicSetup().Games(Places()))
        games.push_back(game.setup + ": " + game.name + " in " + game.folder + " with " +
                        game.prefix);
    // The order is by store: GOG, Epic, Amazon, then sideloaded. The two last lines end after
    // "with " because those prefixes are empty. Their folders were never made in this home, yet
    // both games are listed: the list follows the stores' files.
    EXPECT_EQ(games,
              (std::vector<std::string>{
                  Expand("Heroic (GOG): Rovalt in $HOME/Games/Heroic/Rovalt with "
                         "$HOME/Games/Heroic/Prefixes/default/Rovalt"),
                  Expand("Heroic (Epic): Rovalt in $HOME/Games/Heroic/RovaltEpic with "
                         "$HOME/Games/Heroic/Prefixes/default/RovaltEpic"),
                  Expand("Heroic (Amazon): RovaltAmazon in $HOME/Games/Heroic/RovaltAmazon with "),
                  Expand("Heroic (sideloaded): Rovalt (mine) in $HOME/Games/Rovalt with "),
              }));
}
