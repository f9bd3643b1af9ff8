// Steam's games and how their programs start, on a home folder laid out as Steam leaves it, with
// Steam's own files (tests/platform/core/setups/steam) and shapes of them users' machines have.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/setups/Steam.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;
using platform::InstalledGame;
using platform::Steam;
using platform::WindowsStart;

namespace {

// The same number stands in the sample files and in their names, and cases below replace it in
// config.vdf by its text. Changing it here alone would part the app from its manifest and prefix.
constexpr const char* kAppId = "2345670";

// STEAM_SAMPLES_DIR comes from the build. A name that is not there gives an empty text and no
// error, so a mistyped sample shows up later as a start that is not found.
std::string Sample(const std::string& name) {
    std::ifstream file(std::string(STEAM_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Goes on searching behind the text just put in, so the new text may contain the old one: turning
// "\n" into "\r\n" would otherwise find the same line end for ever. The searched text must not be
// empty. A text without it comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A home folder with Steam in ~/.local/share/Steam (and ~/.steam/steam, ~/.steam/root leading
// there, as Steam makes them), a second library on another drive, and the game installed in it,
// started once with the custom Proton GE-Proton9-20, which config.vdf also maps it to; Valve's
// "Proton 9.0" in the root library is every other app's.
class SteamHome {
public:
    // The paths are members with initialisers further down, so they are ready when this body runs.
    // Tests start from this working state and then break or move one thing.
    SteamHome() {
        Write(root + "/steamapps/libraryfolders.vdf", "");  // what the older Steam left behind
        Write(
            root + "/config/libraryfolders.vdf",
            Replaced(Replaced(Sample("libraryfolders.vdf"), "/home/alex/.local/share/Steam", root),
                     "/run/media/alex/Games SSD/SteamLibrary", library));
        Write(root + "/config/config.vdf", Sample("config.vdf"));
        // Both links lead to the one root, so the code under test meets it under several names and
        // must count it once. The folder ~/.steam has to be there before a link can be made in it.
        for (const char* link : {".steam/steam", ".steam/root"}) {
            fs::create_directories(fs::path(home + "/" + link).parent_path());
            fs::create_directory_symlink(root, home + "/" + link);
        }
        Install(library, kAppId, Sample("appmanifest_2345670.acf"));
        Write(game + "/Rovalt.exe", "MZ");
        // The Proton recorded in the prefix and the one config.vdf names are the same here. A case
        // that wants to see the second at work first calls Started again with a Proton that is not
        // there.
        Started(library, kAppId, customProton);
        Tool(customProton);
        // Valve's Proton is an installed app like a game, with a manifest and a folder in common.
        // Its toolmanifest.vdf lies there as well, and the list of games has to leave it out.
        Proton(valveProton);
        Write(valveProton + "/toolmanifest.vdf", Sample("toolmanifest.vdf"));
        Install(root, "2805730", Manifest("Proton 9.0", "Proton 9.0"));
    }

    // Const, as are the other helpers: they change the disk and not the object, so a test can hold
    // its SteamHome as const and hand it to the cases' functions. The paths given are absolute.
    void Write(const std::string& path, const std::string& text) const {
        folder.AddFile(path, text);
    }

    // The app's id stands in the file's name. Installing again under the same id replaces the
    // manifest, which is how cases swap in a damaged one.
    void Install(const std::string& at, const std::string& id, const std::string& manifest) const {
        Write(at + "/steamapps/appmanifest_" + id + ".acf", manifest);
    }

    // The least a manifest needs. It has no id inside, so that can come only from the file's name,
    // and an empty name makes the game go by its folder. Static, so that cases can call it without
    // a home.
    static std::string Manifest(const std::string& installDir, const std::string& name) {
        return "\"AppState\"\n{\n\t\"installdir\"\t\t\"" + installDir + "\"\n\t\"name\"\t\t\"" +
               name + "\"\n}\n";
    }

    // The app's prefix as its first start leaves it, made by the Proton in that folder.
    void Started(const std::string& at, const std::string& id, const std::string& proton) const {
        // Makes the three things looked at later: the prefix folder, the lock file whose time
        // tells when it was last used, and config_info with paths inside the Proton. Only the
        // record is written, not the Proton: naming a folder that does not exist is how a removed
        // Proton is set up.
        const std::string compatData = at + "/steamapps/compatdata/" + id;
        fs::create_directories(compatData + "/pfx/drive_c");
        Write(compatData + "/pfx.lock", "");
        Write(compatData + "/config_info",
              Replaced(Sample("config_info"),
                       "/home/alex/.local/share/Steam/compatibilitytools.d/GE-Proton9-20", proton));
    }

    void Proton(const std::string& folder) const {
        Write(folder + "/proton", "#!/usr/bin/env python3\n");
        // The right to run is part of being there: a case below takes it from this script, and the
        // Proton then counts as missing.
        fs::permissions(folder + "/proton", fs::perms::owner_all);
    }

    // A custom tool named GE-Proton9-20 in its own folder.
    void Tool(const std::string& folder) const {
        // The tool's name comes from compatibilitytool.vdf, not from the folder, so the same tool
        // can be put in a folder called "GE" and still be the one config.vdf maps to.
        Proton(folder);
        Write(folder + "/compatibilitytool.vdf", Sample("compatibilitytool.vdf"));
    }

    // Hands over a folder for the system's tools inside the test's own tree. With the real one, a
    // custom Proton installed on the machine could answer in place of the one a case has laid out.
    std::optional<WindowsStart> Start(const std::string& program) const {
        return Steam(platform::ReadStoreFile, systemTools).Start(program, places);
    }

    // The text with $HOME, $ROOT, $LIBRARY and $SYSTEM in place.
    std::string Expand(const std::string& text) const {
        // The tables are written before any home exists, so they hold these names and each case
        // fills them in for its own home. None of the names is the beginning of another, so the
        // order of the replacements does not matter.
        return Replaced(
            Replaced(Replaced(Replaced(text, "$HOME", home), "$ROOT", root), "$LIBRARY", library),
            "$SYSTEM", systemTools);
    }

    // Members are set up in the order they stand here, and each path builds on earlier ones: root
    // on home, home on folder. Moving one above what it uses would read a string that is not made
    // yet.
    const GameFolder folder{"home"};
    const std::string home = folder.Path();
    const std::string root = home + "/.local/share/Steam";
    // Lies beside the home and not in it, so only the list of libraries leads there. The blank in
    // its name goes through each path built from it.
    const std::string library = (folder.Root() / "Games SSD/SteamLibrary").string();
    const std::string game = library + "/steamapps/common/Rovalt";
    const std::string compatData = library + "/steamapps/compatdata/2345670";
    const std::string customProton = root + "/compatibilitytools.d/GE-Proton9-20";
    const std::string valveProton = root + "/steamapps/common/Proton 9.0";
    // Named here but not made by the constructor: as it stands it is a removed Proton, and a case
    // that wants it present calls Proton on it first.
    const std::string beta = root + "/steamapps/common/Proton 9.0 (Beta)";
    const std::string config = root + "/config/config.vdf";
    // The system's folder of custom tools, as a distribution's package of one installs it.
    const std::string systemTools =
        (folder.Root() / "usr/share/steam/compatibilitytools.d").string();
    const platform::SetupPlaces places{home, home + "/.local/share", home + "/.config"};
};

}  // namespace

TEST(SteamTest, GameInASecondLibraryStartsThroughItsProtonInItsPrefix) {
    const SteamHome t;
    const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->failure, "");
    EXPECT_EQ(start->program, t.customProton + "/proton");
    EXPECT_EQ(start->arguments, std::vector<std::string>{"runinprefix"});
    // The order is compared as well; other tests take the second entry and the last one by their
    // place.
    const std::vector<std::pair<std::string, std::string>> environment{
        {"STEAM_COMPAT_DATA_PATH", t.compatData},
        {"STEAM_COMPAT_CLIENT_INSTALL_PATH", t.root},
        {"SteamAppId", kAppId},
        {"SteamGameId", kAppId},
        {"WINEPREFIX", t.compatData + "/pfx"}};
    EXPECT_EQ(start->environment, environment);
    // The prefix is also given by itself, so a caller need not search the environment for it. Both
    // have to name the same folder.
    EXPECT_EQ(start->prefix, t.compatData + "/pfx");
}

// WINE names the user's Wine for Wine programs; a Proton is none, and the prefix is its own.
TEST(SteamTest, WineSetStillStartsTheProton) {
    const SteamHome t;
    t.Proton(t.home + "/bin/wine");
    // WINE once as a full path and once as a bare name, for which PATH leads to the home's bin
    // folder. Neither form may change the start.
    for (const std::string& wine : {t.home + "/bin/wine", std::string("wine")}) {
        SCOPED_TRACE(wine);
        const Variables named{{"WINE", wine.c_str()}, {"PATH", (t.home + "/bin").c_str()}};
        const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->program, t.customProton + "/proton");
        EXPECT_EQ(start->environment.back(),
                  std::make_pair(std::string("WINEPREFIX"), t.compatData + "/pfx"));
    }
}

// Which Proton starts the game, or what the user is told, for each way Steam's files may be.
TEST(SteamTest, Decisions) {
    const std::string ge = "$ROOT/compatibilitytools.d/GE-Proton9-20";
    const std::string beta = "$ROOT/steamapps/common/Proton 9.0 (Beta)";
    // Makes config.vdf decide: the Proton on record is one that is not there, and the sample's
    // tool name is replaced by the given one. Without the first step the tool it last ran with
    // would win and the mapping would not be looked at.
    const auto mapped = [](const SteamHome& t, const std::string& tool) {
        t.Started(t.library, kAppId, t.beta);  // its last Proton removed
        t.Write(t.config, Replaced(Sample("config.vdf"), "GE-Proton9-20", tool));
    };
    // The order is: the Proton from config_info, then the app's entry in config.vdf, then the
    // entry "0" if the app has none or an empty one. An app's tool that is missing does not fall
    // through to "0": with both Protons removed the answer is a failure, although Proton 9.0 is
    // installed. For Valve's names, proton_9 means 9.0, proton_63 means 6.3 and proton_10 means
    // 10.0. A config_info of one line has no path in it and counts as none.
    const struct {
        const char* what;
        // Runs on a fresh home just before the question. It takes the home as an argument because
        // the table is built before any home is.
        std::function<void(const SteamHome&)> change;
        std::string proton;   // the Proton folder that starts it, with $HOME, $ROOT, $LIBRARY
        // Some cases give the whole message and some only its first words. Exactly one of this and
        // proton is filled in a case.
        std::string failure;  // or the start of what the user is told
    } cases[] = {
        {"the Proton it last ran with, with blanks in its name",
         [](const SteamHome& t) {
             t.Proton(t.beta);
             t.Started(t.library, kAppId, t.beta);
         },
         beta, ""},
        {"config_info from an older Proton, with dist/ and CRLF",
         [](const SteamHome& t) {
             t.Proton(t.beta);
             t.Write(t.compatData + "/config_info",
                     "5.0-10\r\n" + t.beta + "/dist/share/fonts/\r\n");
         },
         beta, ""},
        {"the last Proton removed: the custom tool config.vdf maps the app to",
         [](const SteamHome& t) { t.Started(t.library, kAppId, t.beta); }, ge, ""},
        {"a custom tool whose install_path is relative",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             fs::rename(t.customProton, t.root + "/compatibilitytools.d/files");
             t.Write(t.root + "/compatibilitytools.d/GE/compatibilitytool.vdf",
                     Replaced(Sample("compatibilitytool.vdf"), "\".\"", "\"../files\""));
         },
         "$ROOT/compatibilitytools.d/files", ""},
        {"a custom tool whose install_path is absolute, elsewhere",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             t.Proton(t.home + "/tools/ge");
             t.Write(
                 t.customProton + "/compatibilitytool.vdf",
                 Replaced(Sample("compatibilitytool.vdf"), "\".\"", "\"" + t.home + "/tools/ge\""));
         },
         "$HOME/tools/ge", ""},
        {"no config_info: the app's entry of CompatToolMapping",
         [](const SteamHome& t) { fs::remove(t.compatData + "/config_info"); }, ge, ""},
        {"config_info of one line: the mapping",
         [](const SteamHome& t) { t.Write(t.compatData + "/config_info", "9.0-203\n"); }, ge, ""},
        {"no entry for the app: \"0\", Valve's proton_9 as Proton 9.0 in a library",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             t.Write(t.config, Replaced(Sample("config.vdf"), "\"2345670\"", "\"1\""));
         },
         "$ROOT/steamapps/common/Proton 9.0", ""},
        {"an empty name for the app: \"0\"",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             t.Write(t.config, Replaced(Sample("config.vdf"), "\"GE-Proton9-20\"", "\"\""));
         },
         "$ROOT/steamapps/common/Proton 9.0", ""},
        {"proton_63 is Proton 6.3, here in the second library",
         [&](const SteamHome& t) {
             mapped(t, "proton_63");
             t.Proton(t.library + "/steamapps/common/Proton 6.3");
         },
         "$LIBRARY/steamapps/common/Proton 6.3", ""},
        {"proton_10 is Proton 10.0",
         [&](const SteamHome& t) {
             mapped(t, "proton_10");
             t.Proton(t.root + "/steamapps/common/Proton 10.0");
         },
         "$ROOT/steamapps/common/Proton 10.0", ""},
        {"proton_experimental",
         [&](const SteamHome& t) {
             mapped(t, "proton_experimental");
             t.Proton(t.root + "/steamapps/common/Proton - Experimental");
         },
         "$ROOT/steamapps/common/Proton - Experimental", ""},
        {"a tool copied into a library's common folder under its own name",
         [&](const SteamHome& t) {
             mapped(t, "GE-Proton8-32");
             t.Proton(t.library + "/steamapps/common/GE-Proton8-32");
         },
         "$LIBRARY/steamapps/common/GE-Proton8-32", ""},
        {"keys of config.vdf in other letter case",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             t.Write(t.config, Replaced(Replaced(Sample("config.vdf"), "\"Valve\"", "\"valve\""),
                                        "CompatToolMapping", "compattoolmapping"));
         },
         ge, ""},
        {"a game never started", [](const SteamHome& t) { fs::remove_all(t.compatData); }, "",
         "the game's Wine prefix does not exist yet: Steam makes it in "
         "\"$LIBRARY/steamapps/compatdata/2345670/pfx\" when the game first starts. Start "
         "\"Rovalt\" once from Steam, then try again"},
        {"a compatdata folder without a prefix",
         [](const SteamHome& t) { fs::remove_all(t.compatData + "/pfx"); }, "",
         "the game's Wine prefix does not exist yet"},
        {"the last Proton and the mapped tool removed",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             fs::remove_all(t.customProton);
         },
         "",
         "the game's Proton is missing: \"" + beta +
             "\", which it last ran with, and \"GE-Proton9-20\", which Steam's settings choose "
             "for it. Install it again in Steam"},
        {"the last Proton removed, config.vdf damaged",
         [](const SteamHome& t) {
             t.Started(t.library, kAppId, t.beta);
             t.Write(t.config, Sample("config.vdf") + "{");
         },
         "", "the game's Proton is missing: \"" + beta + "\", which it last ran with. Install"},
        {"no config_info and no config.vdf",
         [](const SteamHome& t) {
             fs::remove(t.compatData + "/config_info");
             fs::remove(t.config);
         },
         "", "Steam names no Proton for the game. Start it once from Steam"},
        {"a mapped name that leads out of the folder",
         [&](const SteamHome& t) { mapped(t, "../Proton 9.0"); }, "",
         "the game's Proton is missing"},
        {"a Proton whose script may not run",
         [](const SteamHome& t) {
             fs::permissions(t.customProton + "/proton", fs::perms::owner_read);
         },
         "", "the game's Proton is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, so a tool removed or a file damaged in one cannot reach the
        // next.
        const SteamHome t;
        c.change(t);
        const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->program, c.proton.empty() ? "" : t.Expand(c.proton) + "/proton");
        // Any text starts with an empty one, so for a case that should succeed this line proves
        // nothing. The next line closes that gap by asking that a failure is there exactly when
        // one is expected.
        EXPECT_TRUE(start->failure.starts_with(t.Expand(c.failure))) << start->failure;
        EXPECT_EQ(start->failure.empty(), c.failure.empty()) << start->failure;
        // A start has variables and a failure has none, so nothing is left to run a program with
        // by mistake.
        EXPECT_EQ(start->environment.empty(), !c.failure.empty());
    }
}

// Custom tools in each folder Steam takes them from: the root's compatibilitytools.d, the
// system's, then the absolute folders of STEAM_EXTRA_COMPAT_TOOLS_PATHS; the first to have the
// tool config.vdf maps the app to wins.
TEST(SteamTest, CustomToolsInEachFolderSteamLooksIn) {
    const struct {
        const char* what;
        // Their order here is the order of making them and must not matter: "the root's before the
        // system's" puts the system's on disk first.
        std::vector<std::string> tools;  // where a tool named GE-Proton9-20 lies
        // "::relative:$HOME/tools/" splits into two empty entries, "relative" and the folder that
        // counts. A tool also lies in $HOME/relative, so taking the relative entry from the home
        // would find that one first and fail the case.
        const char* extra;               // STEAM_EXTRA_COMPAT_TOOLS_PATHS; null: unset
        std::string proton;              // the Proton that starts the game; empty: none
    } cases[] = {
        {"the root's", {"$ROOT/compatibilitytools.d/GE"}, nullptr, "$ROOT/compatibilitytools.d/GE"},
        {"the system's, a distribution's package", {"$SYSTEM/GE"}, nullptr, "$SYSTEM/GE"},
        {"an extra folder, after empty and relative entries, with a trailing delimiter",
         {"$HOME/tools/GE", "$HOME/relative/GE"},
         "::relative:$HOME/tools/",
         "$HOME/tools/GE"},
        {"a relative extra folder is none", {"$HOME/tools/GE"}, "tools", ""},
        {"an extra folder that is not there, then one that is",
         {"$HOME/tools/GE"},
         "$HOME/gone:$HOME/tools",
         "$HOME/tools/GE"},
        {"the root's before the system's",
         {"$SYSTEM/GE", "$ROOT/compatibilitytools.d/GE"},
         "$HOME/tools",
         "$ROOT/compatibilitytools.d/GE"},
        {"the system's before an extra folder",
         {"$HOME/tools/GE", "$SYSTEM/GE"},
         "$HOME/tools",
         "$SYSTEM/GE"},
        {"none", {}, "$HOME/tools", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SteamHome t;
        t.Started(t.library, kAppId, t.beta);  // its last Proton removed: config.vdf's tool
        // The constructor's tool has the same name and lies in the root, the first folder looked
        // in. Left there, it would win in each case and hide the others.
        fs::remove_all(t.customProton);
        for (const std::string& tool : c.tools) t.Tool(t.Expand(tool));
        // Kept in a variable of its own because the next statement passes a pointer into it, which
        // must stay valid while the environment is set.
        const std::string extra = c.extra ? t.Expand(c.extra) : "";
        // Null removes the variable, so the cases without an extra folder do not depend on the
        // machine's own setting.
        const Variables variable{
            {"STEAM_EXTRA_COMPAT_TOOLS_PATHS", c.extra ? extra.c_str() : nullptr}};
        const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->program, c.proton.empty() ? "" : t.Expand(c.proton) + "/proton");
        // With no tool in an accepted folder the answer is still a value, as the game is Steam's,
        // but it holds a failure and no program.
        EXPECT_EQ(start->failure.empty(), !c.proton.empty()) << start->failure;
    }
}

// Whether a program is one of Steam's games, and which, for the places Steam keeps its files.
TEST(SteamTest, WhereTheGameIsFound) {
    const std::string installed = "$LIBRARY/steamapps/common/Rovalt/Rovalt.exe";
    // Writes over the sample manifest under the same id, so the game's folder and prefix stay as
    // they are and only the manifest differs.
    const auto manifest = [](const SteamHome& t, const std::string& text) {
        t.Install(t.library, kAppId, text);
    };
    // The game moved to $HOME/Elsewhere/Rovalt, and linked back into common by that name.
    const std::string elsewhere = "$HOME/Elsewhere/Rovalt";
    // Moves the folder first, which frees its name in common, then puts a link there. The name may
    // differ from the manifest's installdir: under "Rovalt" the game is still found where it lies,
    // under "Rovalt Link" it is not, since no manifest names that.
    const auto movedOut = [](const SteamHome& t, const std::string& name) {
        fs::create_directories(t.home + "/Elsewhere");
        fs::rename(t.game, t.home + "/Elsewhere/Rovalt");
        fs::create_directory_symlink(t.home + "/Elsewhere/Rovalt",
                                     t.library + "/steamapps/common/" + name);
    };
    const auto linkedBack = [&](const SteamHome& t) { movedOut(t, "Rovalt"); };
    // A program counts by the path given or by where links lead. Then a manifest must name its
    // folder in common, in the same letter case, while the keys in the manifest may be in any. A
    // damaged list of libraries gives way to the older one in steamapps; with no list at all only
    // the root is searched.
    const struct {
        const char* what;
        std::function<void(const SteamHome&)> change;
        std::string program;
        // False asks for no value at all, not for a failure: the program is then none of Steam's
        // games.
        bool found;
    } cases[] = {
        {"the game in the second library", [](const SteamHome&) {}, installed, true},
        {"the older list in steamapps/libraryfolders.vdf",
         [](const SteamHome& t) {
             fs::remove(t.root + "/config/libraryfolders.vdf");
             t.Write(
                 t.root + "/steamapps/libraryfolders.vdf",
                 Replaced(Sample("libraryfolders-old.vdf"), "/mnt/games/SteamLibrary", t.library));
         },
         installed, true},
        {"config/libraryfolders.vdf damaged: the one in steamapps",
         [](const SteamHome& t) {
             t.Write(t.root + "/config/libraryfolders.vdf", "\"libraryfolders\" {");
             t.Write(
                 t.root + "/steamapps/libraryfolders.vdf",
                 Replaced(Sample("libraryfolders-old.vdf"), "/mnt/games/SteamLibrary", t.library));
         },
         installed, true},
        {"no list of libraries: the root's only",
         [](const SteamHome& t) { fs::remove(t.root + "/config/libraryfolders.vdf"); }, installed,
         false},
        {"a listed library that is no absolute path",
         [](const SteamHome& t) {
             t.Write(t.root + "/config/libraryfolders.vdf",
                     "\"libraryfolders\" { \"1\" { \"path\" \"../../Games SSD/SteamLibrary\" } }");
         },
         installed, false},
        {"a listed library without steamapps",
         [](const SteamHome& t) { fs::rename(t.library, t.library + "-moved"); },
         "$LIBRARY-moved/steamapps/common/Rovalt/Rovalt.exe", false},
        {"the game in the root library",
         [](const SteamHome& t) {
             fs::rename(t.library + "/steamapps/common/Rovalt",
                        t.root + "/steamapps/common/Rovalt");
             fs::rename(t.library + "/steamapps/appmanifest_2345670.acf",
                        t.root + "/steamapps/appmanifest_2345670.acf");
         },
         "$ROOT/steamapps/common/Rovalt/Rovalt.exe", true},
        {"the manifest with other letter case, CRLF and a byte-order mark",
         [&](const SteamHome& t) {
             manifest(t, "\xEF\xBB\xBF" + Replaced(Replaced(Sample("appmanifest_2345670.acf"),
                                                            "\"installdir\"", "\"InstallDir\""),
                                                   "\n", "\r\n"));
         },
         installed, true},
        {"a program in a folder of the game",
         [](const SteamHome& t) { t.Write(t.game + "/Tools/editor.exe", "MZ"); },
         "$LIBRARY/steamapps/common/Rovalt/Tools/editor.exe", true},
        {"reached through a symlink, with doubled delimiters",
         [](const SteamHome& t) { fs::create_directory_symlink(t.library, t.home + "/SSD"); },
         "$HOME/SSD//steamapps/common/Rovalt/Rovalt.exe", true},
        {"the game folder a link to the game elsewhere, started through the link", linkedBack,
         installed, true},
        {"... started where the game lies", linkedBack, elsewhere + "/Rovalt.exe", true},
        {"... in a folder of the game, where it lies",
         [&](const SteamHome& t) {
             linkedBack(t);
             t.Write(t.home + "/Elsewhere/Rovalt/Tools/editor.exe", "MZ");
         },
         elsewhere + "/Tools/editor.exe", true},
        {"... through a link to the library",
         [&](const SteamHome& t) {
             linkedBack(t);
             fs::create_directory_symlink(t.library, t.home + "/SSD");
         },
         "$HOME/SSD/steamapps/common/Rovalt/Rovalt.exe", true},
        {"a link of a name that no manifest names, where the game lies",
         [&](const SteamHome& t) { movedOut(t, "Rovalt Link"); }, elsewhere + "/Rovalt.exe", false},
        {"a link in common to the game's folder there",
         [](const SteamHome& t) {
             fs::create_directory_symlink(t.game, t.library + "/steamapps/common/Alias");
         },
         "$LIBRARY/steamapps/common/Alias/Rovalt.exe", true},
        {"a folder of the game that is a link out of it, by the path given",
         [](const SteamHome& t) {
             t.Write(t.home + "/Tools/editor.exe", "MZ");
             fs::create_directory_symlink(t.home + "/Tools", t.game + "/Tools");
         },
         "$LIBRARY/steamapps/common/Rovalt/Tools/editor.exe", true},
        {"a dangling link in common, a program elsewhere",
         [](const SteamHome& t) {
             fs::create_directory_symlink(t.home + "/gone", t.library + "/steamapps/common/Gone");
             t.Write(t.home + "/Games/Rovalt/Rovalt.exe", "MZ");
         },
         "$HOME/Games/Rovalt/Rovalt.exe", false},
        {"the manifest damaged",
         [&](const SteamHome& t) { manifest(t, Sample("appmanifest_2345670.acf") + "}"); },
         installed, false},
        {"the manifest names another folder",
         [&](const SteamHome& t) { manifest(t, SteamHome::Manifest("Rovalt Demo", "Rovalt")); },
         installed, false},
        {"the manifest names the folder in other letter case",
         [&](const SteamHome& t) { manifest(t, SteamHome::Manifest("rovalt", "Rovalt")); },
         installed, false},
        {"the manifest without installdir",
         [&](const SteamHome& t) { manifest(t, "\"AppState\" { \"name\" \"Rovalt\" }"); },
         installed, false},
        {"the manifest's installdir leads out of common",
         [&](const SteamHome& t) { manifest(t, SteamHome::Manifest("..", "Rovalt")); },
         "$LIBRARY/steamapps/common/../Rovalt.exe", false},
        {"a manifest without an app id in its name",
         [](const SteamHome& t) {
             fs::rename(t.library + "/steamapps/appmanifest_2345670.acf",
                        t.library + "/steamapps/appmanifest_rovalt.acf");
         },
         installed, false},
        {"a program directly in common",
         [](const SteamHome& t) { t.Write(t.library + "/steamapps/common/Rovalt.exe", "MZ"); },
         "$LIBRARY/steamapps/common/Rovalt.exe", false},
        {"a program outside every library",
         [](const SteamHome& t) { t.Write(t.home + "/Games/Rovalt/Rovalt.exe", "MZ"); },
         "$HOME/Games/Rovalt/Rovalt.exe", false},
        {"a root without steamapps is none",
         [](const SteamHome& t) { fs::rename(t.root + "/steamapps", t.root + "/steamapps-old"); },
         installed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SteamHome t;
        c.change(t);
        const std::optional<WindowsStart> start = t.Start(t.Expand(c.program));
        // Compared before the optional is opened, so a case that finds too much or too little
        // fails here without reading an empty value.
        EXPECT_EQ(start.has_value(), c.found);
        if (start && c.found) {
            // The Proton is the same wherever the game lies. For the game moved to the root
            // library, the prefix stays behind in the second one, so this also shows that prefixes
            // are looked for in the other libraries.
            EXPECT_EQ(start->program, t.customProton + "/proton");
        }
    }
}

// A list of libraries with escapes: a library on a drive whose name has quotes is found where its
// decoded path leads, and a Windows path left from another system, with escaped back-slashes in
// it and in its label, is none.
TEST(SteamTest, EscapedPathsOfLibraries) {
    const SteamHome t;
    const std::string library = (t.folder.Root() / "Games \"SSD\"/SteamLibrary").string();
    // Renames the drive's folder and not the library, so the game, its manifest and its prefix
    // move along. From here t.library, t.game and t.compatData lead nowhere, and the test uses its
    // own paths.
    fs::rename(t.folder.Root() / "Games SSD", t.folder.Root() / "Games \"SSD\"");
    // Only the front of each path is replaced; the escapes behind it stay as the sample has them,
    // so the code has to decode them to reach the folder.
    t.Write(t.root + "/config/libraryfolders.vdf",
            Replaced(Replaced(Sample("libraryfolders-escaped.vdf"), "/home/alex/.local/share/Steam",
                              t.root),
                     "/run/media/alex", t.folder.Root().string()));
    const std::string game = library + "/steamapps/common/Rovalt";
    const std::optional<WindowsStart> start = t.Start(game + "/Rovalt.exe");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->program, t.customProton + "/proton");
    // The prefix is found through the decoded path too, not just the program.
    EXPECT_EQ(start->prefix, library + "/steamapps/compatdata/2345670/pfx");
    const std::vector<InstalledGame> games = Steam().Games(t.places);
    // One game: the Windows path adds none, and the Proton in the root library is a tool. ASSERT,
    // because the next line takes the first entry.
    ASSERT_EQ(games.size(), 1U);
    EXPECT_EQ(games[0].folder, game);
}

// Each of the roots Steam has, from Debian's package, Flatpak and Snap, is found by itself.
TEST(SteamTest, EachRoot) {
    for (const char* relative :
         {".steam/steam", ".steam/root", ".local/share/Steam", ".steam/debian-installation",
          ".var/app/com.valvesoftware.Steam/.local/share/Steam",
          ".var/app/com.valvesoftware.Steam/data/Steam", "snap/steam/common/.local/share/Steam"}) {
        SCOPED_TRACE(relative);
        const SteamHome t;
        const std::string moved = t.home + "/" + relative;
        // Takes away the two links so that no other way to the root is left, and frees their names
        // for the rounds that move the root there. Removing a link leaves the folder it leads to.
        fs::remove_all(t.home + "/.steam");
        fs::create_directories(fs::path(moved).parent_path());
        // In the round for ".local/share/Steam" the root already lies there. In the others the
        // sample's list and config_info keep naming the old place, which is now gone, yet the
        // second library must still be found.
        if (moved != t.root) fs::rename(t.root, moved);
        const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
        ASSERT_TRUE(start);
        // The Proton it last ran with moved along; config.vdf maps the app to the same tool.
        EXPECT_EQ(start->program, moved + "/compatibilitytools.d/GE-Proton9-20/proton");
        // The entry is named before its value is compared, so a changed order shows as such. at()
        // throws if there are fewer entries.
        EXPECT_EQ(start->environment.at(1).first, "STEAM_COMPAT_CLIENT_INSTALL_PATH");
        EXPECT_EQ(start->environment.at(1).second, moved);
    }
}

// A game moved to another library leaves its old prefix behind: the one used last is the one.
TEST(SteamTest, PrefixWhosePfxLockIsNewest) {
    // Both ways round, since with one alone a rule such as "the first library wins" would pass by
    // luck.
    for (const bool rootNewer : {false, true}) {
        SCOPED_TRACE(rootNewer);
        const SteamHome t;
        // Gives the game a second prefix, in the root library, with the same Proton on record. The
        // starts then differ in their prefix only.
        t.Started(t.root, kAppId, t.customProton);
        const std::string old = t.root + "/steamapps/compatdata/2345670";
        const auto now = fs::file_time_type::clock::now();
        // The times are set by hand, an hour apart. The locks were written moments after each
        // other, too close to rely on for which is newer.
        fs::last_write_time(old + "/pfx.lock", rootNewer ? now : now - std::chrono::hours(1));
        fs::last_write_time(t.compatData + "/pfx.lock",
                            rootNewer ? now - std::chrono::hours(1) : now);
        const std::optional<WindowsStart> start = t.Start(t.game + "/Rovalt.exe");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->prefix, (rootNewer ? old : t.compatData) + "/pfx");
    }
}

TEST(SteamTest, GamesOfEveryLibraryEachOnce) {
    const SteamHome t;
    t.Install(t.root, "10", SteamHome::Manifest("Other Game", ""));  // named by its folder
    t.Write(t.root + "/steamapps/common/Other Game/other.exe", "MZ");
    t.Install(t.root, "20", SteamHome::Manifest("Uninstalled", "Gone"));  // no folder
    t.Install(t.root, "30", "\"AppState\" {");                            // damaged
    // The folder and a program are there, so what keeps this app out of the list is its damaged
    // manifest and nothing else. The damage must not stop the manifests beside it from being read.
    t.Write(t.root + "/steamapps/common/Damaged/x.exe", "MZ");
    const std::vector<InstalledGame> games = Steam().Games(t.places);
    // Two remain of five apps: the uninstalled one, the damaged one and the Proton drop out. The
    // root library's game comes before the second library's.
    ASSERT_EQ(games.size(), 2U);
    // ~/.steam/steam, ~/.steam/root and the list's "0" are the same root; Proton 9.0 is a tool.
    EXPECT_EQ(games[0].folder, t.root + "/steamapps/common/Other Game");
    EXPECT_EQ(games[0].setup, "Steam");
    EXPECT_EQ(games[0].name, "Other Game");
    EXPECT_EQ(games[0].prefix, "");  // never started
    EXPECT_EQ(games[1].folder, t.game);
    EXPECT_EQ(games[1].name, "Rovalt");
    EXPECT_EQ(games[1].prefix, t.compatData + "/pfx");
    // With no places to look in the answer is an empty list.
    EXPECT_TRUE(Steam().Games({"", "", ""}).empty());
}

namespace {

// Counts by the path as it was asked for. It lives outside the tests because CountedRead is a
// plain function with nowhere else to keep it, so it has to be cleared before each question.
std::map<std::string, int> reads;

std::optional<std::string> CountedRead(const std::string& path) {
    // Counts before reading, so a file that is not there or cannot be read counts as well: asking
    // for it twice is also too much.
    ++reads[path];
    return platform::ReadStoreFile(path);
}

}  // namespace

// Steam's files are read once a question, even on the longest road: the last Proton removed,
// the mapped tool the last of several custom tools, in the last folder of them, after the root's
// named again by a link, and many apps in each library.
TEST(SteamTest, EachFileIsReadOnce) {
    const SteamHome t;
    t.Started(t.library, kAppId, t.beta);
    // Two tools with other names beside the one wanted, so finding it means reading the
    // description of each. The names inside the files are changed too, as those are what is
    // compared.
    for (const char* other : {"A-Proton", "B-Proton"}) {
        const std::string folder = t.root + "/compatibilitytools.d/" + other;
        t.Proton(folder);
        t.Write(folder + "/compatibilitytool.vdf",
                Replaced(Sample("compatibilitytool.vdf"), "GE-Proton9-20", other));
    }
    const std::string extra = t.home + "/tools";
    fs::create_directories(extra);
    // Moves the wanted tool to the last folder searched. The root's folder comes earlier in that
    // list by way of the link ~/.steam/steam, so the same descriptions could be read a second time
    // under another path.
    fs::rename(t.customProton, extra + "/GE-Proton9-20");
    const std::string folders = t.home + "/.steam/steam/compatibilitytools.d:" + extra;
    const Variables variable{{"STEAM_EXTRA_COMPAT_TOOLS_PATHS", folders.c_str()}};
    // Twenty apps in each library, with manifests but no folders, so they cost reading and add no
    // games.
    for (int app = 1; app <= 20; ++app)
        for (const std::string& library : {t.root, t.library})
            t.Install(library, std::to_string(app),
                      SteamHome::Manifest("Game " + std::to_string(app), ""));
    // Both questions go to this one object. The counts below ask that each question reads a file
    // once at most.
    const Steam counting(CountedRead, t.systemTools);
    reads.clear();
    const std::optional<WindowsStart> start = counting.Start(t.game + "/Rovalt.exe", t.places);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->program, extra + "/GE-Proton9-20/proton");
    // Looks these up by the root's real path. Asking the map for a path that was never read adds
    // it with 0, so a file that was skipped fails here as well as one read twice.
    for (const char* file : {"/config/libraryfolders.vdf", "/config/config.vdf",
                             "/compatibilitytools.d/A-Proton/compatibilitytool.vdf"})
        EXPECT_EQ(reads[t.root + file], 1) << file;
    EXPECT_EQ(reads[extra + "/GE-Proton9-20/compatibilitytool.vdf"], 1);
    EXPECT_EQ(reads[t.compatData + "/config_info"], 1);
    for (const auto& [path, count] : reads) EXPECT_EQ(count, 1) << path;
    // The second question starts from nothing. The manifests read for the first would otherwise
    // stand at 2.
    reads.clear();
    // The one game with a folder is Rovalt; the forty manifests without one and the Proton are
    // left out.
    EXPECT_EQ(counting.Games(t.places).size(), 1U);
    // 21 manifests in each library are the 20 made above and one more, the Proton's in the root
    // and the game's in the second, so 1 + 21 + 21 = 43. A list therefore reads neither config.vdf
    // nor config_info, and a file read under two names would raise the number.
    EXPECT_EQ(reads.size(), 1U + 21 + 21);  // the list of libraries, each library's manifests
    for (const auto& [path, count] : reads) EXPECT_EQ(count, 1) << path;
}
