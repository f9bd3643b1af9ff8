// The games the setups know of, in a home folder laid out as each setup leaves it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/setups/Setup.h"
#include "tests/support/GameFolder.h"

namespace {

// A Wine prefix as Wine leaves it, with a file beside the game's folders.
void AddPrefix(const GameFolder& home, const std::string& prefix) {
    // Both parts count: further down, a folder with only drive_c and one with only system.reg are
    // each left out of the expected list.
    home.AddFile(prefix + "/system.reg", "WINE REGISTRY Version 2\n");
    home.AddFolder(prefix + "/drive_c/windows");
}

// The games as "SETUP: NAME | FOLDER | PREFIX", the home folder as "~".
std::vector<std::string> Described(const std::vector<platform::InstalledGame>& games,
                                   const std::string& home) {
    std::vector<std::string> described;
    described.reserve(games.size());
    // Swaps the home's path at the front for "~": with a home of "/tmp/h", "/tmp/h/.wine" becomes
    // "~" and the rest from position 6, "~/.wine". An empty prefix does not start with the home
    // and stays empty.
    const auto inHome = [&](const std::string& path) {
        return path.starts_with(home) ? std::string("~").append(path, home.size()) : path;
    };
    for (const platform::InstalledGame& game : games)
        described.push_back(game.setup + ": " + game.name + " | " + inHome(game.folder) + " | " +
                            inHome(game.prefix));
    return described;
}

}  // namespace

// The whole list is compared at once, so the order of the setups, the order within each and the
// things that must be left out are checked together.
TEST(InstalledGames, EachSetupListsItsGamesInItsOrder) {
    const GameFolder home("home");
    const std::string lutris = "../home/.local/share/lutris/games/";
    // As Lutris writes a game with a GE-Proton build: named by its slug.
    home.AddFile(lutris + "rovalt-1700000000.yml",
                 "game:\n  exe: " + home.Path() +
                     "/Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe\n  prefix: " + home.Path() +
                     "/Games/rovalt\ngame_slug: rovalt\nname: Rovalt\nrequires: null\nscript:\n"
                     "  files: []\nslug: rovalt-1700000000\nsystem: {}\nversion: Installer\n"
                     "wine:\n  version: GE-Proton9-20\nyear: 2004\n");
    // No exe here, so the folder falls back to the prefix's drive_c. The quotes around the path
    // must not end up in it.
    home.AddFile(lutris + "named.yml",
                 "game:\n  prefix: '" + home.Path() + "/Games/named'\nname: Rovalt 2\n");
    // The reverse: an exe and no prefix. The ending counts in capitals too, the folder is the
    // exe's own, and with no name inside, the file's name without ".yml" serves.
    home.AddFile(lutris + "plain.yml", "game:\n  exe: " + home.Path() + "/Games/x/Rovalt.EXE\n");
    // Not Windows games, or no game configuration.
    home.AddFile(lutris + "native.yml", "game:\n  exe: /usr/games/supertux2\nname: SuperTux\n");
    // Both paths are relative and lead nowhere certain, so this is no game.
    home.AddFile(lutris + "relative.yml", "game:\n  prefix: Games/rel\n  exe: drive_c/a.exe\n");
    home.AddFile(lutris + "notes.txt", "game:\n  prefix: /games/notes\n");
    // Opening a pipe for reading waits until someone writes to it. The name ends in ".yml" like
    // the others, so a listing that opened it without looking at its kind would hang here.
    ASSERT_EQ(mkfifo((home.Path() + "/" + lutris + "fifo.yml").c_str(), 0600), 0);
    // Lutris's configuration folder is read as well, and its games come after those of the data
    // folder.
    home.AddFile("../home/.config/lutris/games/old.yml",
                 "game:\n  prefix: " + home.Path() + "/Games/old\n");

    const std::string bottles = "../home/.local/share/bottles/bottles/";
    home.AddFile(bottles + "Rovalt/bottle.yml", "Arch: win64\nName: Rovalt\nRunner: soda-7.0-9\n");
    // Without a Name the bottle goes by its folder, "Another".
    home.AddFile(bottles + "Another/bottle.yml", "Arch: win64\nRunner: soda-7.0-9\n");
    home.AddFolder(bottles + "half-made");  // no bottle.yml
    home.AddFile(bottles + "stray.yml", "Name: stray\n");
    home.AddFile("../home/.var/app/com.usebottles.bottles/data/bottles/bottles/Flat/bottle.yml",
                 "Name: 'Rovalt (Flatpak)'\n");

    for (const char* prefix : {".wine", ".wine-rovalt", ".wine64"}) AddPrefix(home, prefix);
    home.AddFolder(".wine-new/drive_c");  // Wine has not shut it down yet
    // The name begins with ".wine" and system.reg is there, but it has no drive_c, so it is no
    // prefix.
    home.AddFile(".winetricks/system.reg");
    home.AddFile(".wine-file");

    // Each game is installed in its folder; one that was removed is no longer listed.
    for (const char* folder :
         {"Games/named/drive_c", "Games/x", "Games/rovalt/drive_c/Games/Rovalt",
          "Games/old/drive_c", "../home/.local/share/bottles/bottles/Another/drive_c",
          "../home/.local/share/bottles/bottles/Rovalt/drive_c",
          "../home/.var/app/com.usebottles.bottles/data/bottles/bottles/Flat/drive_c"})
        home.AddFolder(folder);
    home.AddFile(lutris + "removed.yml",
                 "game:\n  exe: " + home.Path() + "/Games/removed/Rovalt.exe\nname: Removed\n");

    const platform::SetupPlaces places{.home = home.Path(),
                                       .dataHome = home.Path() + "/.local/share",
                                       .configHome = home.Path() + "/.config"};
    // A bottle's game: its drive_c.
    const auto bottle = [](const std::string& name, const std::string& bottles,
                           const std::string& folder) {
        // The folder and the prefix of a bottle differ only by "/drive_c", so both are built from
        // one path.
        const std::string prefix = "~/" + bottles + "/bottles/" + folder;
        return "Bottles: " + name + " | " + prefix + "/drive_c | " + prefix;
    };
    const std::string flatpak = ".var/app/com.usebottles.bottles/data/bottles";
    // Within a folder the entries are sorted by name: "named.yml" before "plain.yml", and
    // ".wine-rovalt" before ".wine64", since '-' comes before '6' in ASCII.
    const std::vector<std::string> expected = {
        "Lutris: Rovalt 2 | ~/Games/named/drive_c | ~/Games/named",
        "Lutris: plain | ~/Games/x | ",
        "Lutris: rovalt | ~/Games/rovalt/drive_c/Games/Rovalt | ~/Games/rovalt",
        "Lutris: old | ~/Games/old/drive_c | ~/Games/old",
        bottle("Another", ".local/share/bottles", "Another"),
        bottle("Rovalt", ".local/share/bottles", "Rovalt"),
        bottle("Rovalt (Flatpak)", flatpak, "Flat"),
        "Wine: ~/.wine | ~/.wine/drive_c | ~/.wine",
        "Wine: ~/.wine-rovalt | ~/.wine-rovalt/drive_c | ~/.wine-rovalt",
        "Wine: ~/.wine64 | ~/.wine64/drive_c | ~/.wine64",
    };
    EXPECT_EQ(Described(platform::InstalledGames(places), home.Path()), expected);
}

TEST(InstalledGames, NoHomeNoGames) {
    // With no places given the answer is an empty list and not an error. The second half asks the
    // same of a home that exists but holds none of the setups' folders.
    EXPECT_TRUE(platform::InstalledGames({}).empty());
    const GameFolder empty("home");
    EXPECT_TRUE(platform::InstalledGames({.home = empty.Path(),
                                          .dataHome = empty.Path() + "/.local/share",
                                          .configHome = empty.Path() + "/.config"})
                    .empty());
}
