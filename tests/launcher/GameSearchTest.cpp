// Finding the game where Wine, Lutris and Bottles install it, and where the setups' files say
// it is (Lutris, Steam, Heroic), on a first start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "launcher/GameSearch.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

class GameSearchTest : public testing::Test {
protected:
    // Installs "Rovalt.exe" at the path below the home folder, written hours ago.
    std::string Install(const std::string& exe, int hoursAgo = 1) const {
        home.AddFile(exe, "MZ");
        fs::last_write_time(home.Path(exe),
                            fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return fs::path(home.Path(exe)).parent_path().string();
    }
    std::string Found() const { return NewestInstalledGame(places); }

    // A Lutris game whose configuration names the program in FOLDER, below the home folder.
    void AddLutrisGame(const std::string& name, const std::string& folder) const {
        home.AddFile(".config/lutris/games/" + name + ".yml",
                     "game:\n  exe: " + home.Path(folder) + "/Launcher.exe\nname: " + name + "\n");
    }

    // A Steam app installed in the folder steamapps/common/INSTALLDIR of the Steam root.
    void AddSteamGame(const std::string& id, const std::string& installDir) const {
        home.AddFile(".local/share/Steam/steamapps/appmanifest_" + id + ".acf",
                     "\"AppState\"\n{\n\t\"appid\"\t\t\"" + id + "\"\n\t\"installdir\"\t\t\"" +
                         installDir + "\"\n}\n");
        home.AddFolder(".local/share/Steam/steamapps/common/" + installDir);
    }

    // A GOG game that Heroic installed in FOLDER, below the home folder.
    void AddHeroicGame(const std::string& folder) const {
        home.AddFile(".config/heroic/gog_store/installed.json",
                     R"({"installed": [{"appName": "1207658924", "install_path": ")" +
                         home.Path(folder) + R"("}]})");
        home.AddFolder(folder);
    }

    GameFolder home{"home"};
    GameSearch places{.Home = home.Path(),
                      .DataHome = home.Path(".local/share"),
                      .ConfigHome = home.Path(".config")};
};

}  // namespace

TEST_F(GameSearchTest, TheUsualPlaces) {
    const struct {
        const char* exe;
        bool found;
    } cases[] = {
        {".wine/drive_c/Games/Rovalt/Rovalt.exe", true},
        {".wine-rovalt/drive_c/Program Files/Tarnek/Rovalt/Rovalt.exe", true},
        {".wine64/drive_c/Program Files (x86)/Rovalt/ROVALT.EXE", true},
        {".wine/drive_c/Rovalt/Rovalt.exe", true},
        {".wine/drive_c/Games/Rovalt.exe", true},
        {".wine/drive_c/Games/a/b/c/Rovalt.exe", true},
        // The game roots in other letter case, as a Windows installer may make them.
        {".wine/drive_c/games/Rovalt/Rovalt.exe", true},
        {".wine/drive_c/GAMES/a/b/c/Rovalt.exe", true},
        {".wine/drive_c/program files/Tarnek/Rovalt/Rovalt.exe", true},
        {".wine/drive_c/PROGRAM FILES (X86)/Rovalt/Rovalt.exe", true},
        {"Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe", true},  // Lutris
        {".local/share/bottles/bottles/Rovalt/drive_c/Program Files/Rovalt/Rovalt.exe", true},
        {".var/app/com.usebottles.bottles/data/bottles/bottles/Rovalt/drive_c/Games/R/Rovalt.exe",
         true},
        // Too deep, in Windows' own folders, outside drive_c or outside any prefix.
        {".wine/drive_c/Games/a/b/c/d/Rovalt.exe", false},
        {".wine/drive_c/games/a/b/c/d/Rovalt.exe", false},
        {".wine/drive_c/a/b/c/d/Rovalt.exe", false},
        {".wine/drive_c/windows/Rovalt.exe", false},
        {".wine/drive_c/users/ann/Desktop/Rovalt/Rovalt.exe", false},
        {".wine/Rovalt/Rovalt.exe", false},
        {"Rovalt/Rovalt.exe", false},
        {"Downloads/drive_c/Games/Rovalt/Rovalt.exe", false},
        // A game a setup knows of, wherever it lies: in its folder, at most two folders deep.
        {"Windows Games/Rovalt/Rovalt.exe", true},
        {"Windows Games/Rovalt/bin/ROVALT.exe", true},
        {"Windows Games/Rovalt/a/b/Rovalt.exe", true},
        {"Windows Games/Rovalt/a/b/c/Rovalt.exe", false},
        {"Windows Games/Rovalt.exe", false},
        {".local/share/Steam/steamapps/common/Rovalt/Rovalt.exe", true},
        {".local/share/Steam/steamapps/common/Rovalt/bin/x64/ROVALT.EXE", true},
        {".local/share/Steam/steamapps/common/Rovalt/a/b/c/Rovalt.exe", false},
        {".local/share/Steam/steamapps/common/Uninstalled/Rovalt.exe", false},  // no app's folder
        {".local/share/Steam/steamapps/common/Rovalt.exe", false},
        {"Games/Heroic/Rovalt/Rovalt.exe", true},
        {"Games/Heroic/Rovalt/game/Rovalt.exe", true},
        {"Games/Heroic/Rovalt/a/b/c/Rovalt.exe", false},
        {"Games/Heroic/Rovalt.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        fs::remove_all(home.Path());
        fs::create_directories(home.Path());
        AddLutrisGame("rovalt", "Windows Games/Rovalt");
        AddSteamGame("2345670", "Rovalt");
        AddHeroicGame("Games/Heroic/Rovalt");
        const std::string folder = Install(c.exe);
        EXPECT_EQ(Found(), c.found ? folder : "");
    }
}

TEST_F(GameSearchTest, TheNewestWins) {
    Install(".wine/drive_c/Games/Rovalt/Rovalt.exe", 30);
    const std::string newest = Install("Games/rovalt/drive_c/Games/Rovalt/Rovalt.exe", 2);
    Install(".wine-rovalt/drive_c/Games/Rovalt/Rovalt.exe", 5);
    home.AddFolder(".wine-new/drive_c/Games/Rovalt/Rovalt.exe");  // a folder is no game
    AddLutrisGame("old", "Old Games/Rovalt");
    Install("Old Games/Rovalt/Rovalt.exe", 3);
    EXPECT_EQ(Found(), newest);
    AddLutrisGame("new", "New Games/Rovalt");
    const std::string newer = Install("New Games/Rovalt/Rovalt.exe", 1);
    EXPECT_EQ(Found(), newer);
}

// The store games and the prefixes compete by the time the game was written, whichever is found
// first.
TEST_F(GameSearchTest, TheNewestOfTheStoreGamesAndThePrefixesWins) {
    AddSteamGame("2345670", "Rovalt");
    AddHeroicGame("Games/Heroic/Rovalt");
    const std::string steam = Install(".local/share/Steam/steamapps/common/Rovalt/Rovalt.exe", 4);
    const std::string heroic = Install("Games/Heroic/Rovalt/Rovalt.exe", 6);
    const struct {
        int prefixHoursAgo;
        std::string found;
    } cases[] = {
        {8, steam},
        {2, home.Path(".wine/drive_c/Games/Rovalt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefixHoursAgo);
        Install(".wine/drive_c/Games/Rovalt/Rovalt.exe", c.prefixHoursAgo);
        EXPECT_EQ(Found(), c.found);
    }
    Install(".wine/drive_c/Games/Rovalt/Rovalt.exe", 8);
    Install(".local/share/Steam/steamapps/common/Rovalt/Rovalt.exe", 7);
    EXPECT_EQ(Found(), heroic);
}

TEST_F(GameSearchTest, ASymlinkedGamesFolderKeepsItsName) {
    GameFolder disk{"disk/rovalt"};
    disk.AddFile("drive_c/Games/Rovalt/Rovalt.exe");
    home.AddFolder("Games");
    fs::create_directory_symlink(disk.Path(), home.Path("Games/rovalt"));
    EXPECT_EQ(Found(), home.Path("Games/rovalt/drive_c/Games/Rovalt"));
}

// However many folders a prefix holds, the search reads a bounded number of them, shallow ones
// first.
TEST_F(GameSearchTest, TheWorkIsBounded) {
    for (int folder = 0; folder < kMostFolderReads; ++folder)
        home.AddFolder(".wine/drive_c/Games/" + std::to_string(folder));
    const std::string shallow = Install(".wine/drive_c/Games/Rovalt.exe");
    Install(".wine/drive_c/Games/7/Rovalt/Rovalt.exe", 0);  // newer, but out of reach
    EXPECT_EQ(Found(), shallow);
}

// The games the setups know of have reads of their own: a game with many folders neither keeps
// the search from a prefix's game nor is read beyond its bound.
TEST_F(GameSearchTest, TheGamesHaveABoundOfTheirOwn) {
    AddSteamGame("2345670", "Rovalt");
    const std::string common = ".local/share/Steam/steamapps/common/Rovalt/";
    for (int folder = 0; folder < kMostGameFolderReads; ++folder)
        home.AddFolder(common + std::to_string(folder));
    const std::string shallow = Install(common + "Rovalt.exe", 3);
    Install(common + "7/x/Rovalt.exe", 0);  // newer, but out of reach
    EXPECT_EQ(Found(), shallow);
    const std::string prefix = Install(".wine/drive_c/Games/a/b/Rovalt.exe", 1);
    EXPECT_EQ(Found(), prefix);
}

// A game root in other letter case is read once, as its own start: walked from drive_c too, its
// folders would take twice their share of the reads, and the game in "Program Files", queued
// behind them, would be out of reach.
TEST_F(GameSearchTest, EachGameRootIsWalkedOnce) {
    const int many = kMostFolderReads / 2 + 10;
    for (int folder = 0; folder < many; ++folder)
        home.AddFolder(".wine/drive_c/games/" + std::to_string(folder));
    const std::string game = Install(".wine/drive_c/Program Files/Tarnek/Rovalt/Rovalt.exe");
    EXPECT_EQ(Found(), game);
}

// Both spellings of a root are searched: the exact one as a start, the other from drive_c.
TEST_F(GameSearchTest, TwoSpellingsOfAGameRoot) {
    Install(".wine/drive_c/Games/Rovalt/Rovalt.exe", 5);
    const std::string newest = Install(".wine/drive_c/games/Rovalt/Rovalt.exe", 2);
    EXPECT_EQ(Found(), newest);
    Install(".wine/drive_c/Games/Rovalt/Rovalt.exe", 1);
    EXPECT_EQ(Found(), home.Path(".wine/drive_c/Games/Rovalt"));
}

TEST_F(GameSearchTest, NoHomeFolder) {
    Install(".wine/drive_c/Games/Rovalt/Rovalt.exe");
    EXPECT_EQ(NewestInstalledGame({}), "");
    EXPECT_EQ(NewestInstalledGame({.Home = "relative/home", .DataHome = ""}), "");
}
