#pragma once

#include <string>

// Where the game is usually installed under Wine: each game that a setup knows of
// (platform/core/setups), in its folder or at most two folders below it; and in the home folder
// each prefix ~/.wine*, each Lutris game ~/Games/*, each Bottles bottle (native and Flatpak). In
// a prefix the game lies under drive_c, in "Games", "Program Files", "Program Files (x86)" (in
// any letter case, as Windows installers spell them) or drive_c itself, at most three folders
// deep; "windows" and "users" hold no games and are never read.
struct GameSearch {
    std::string Home{};        // the home folder
    std::string DataHome{};    // XDG_DATA_HOME, where native Bottles keeps its bottles
    std::string ConfigHome{};  // XDG_CONFIG_HOME, where the setups keep some of their files
};

// The folder of the newest "Rovalt.exe" (by the time it was written) in the usual places; empty
// when none is found. Folders are read breadth first, shallow ones first: at most
// kMostFolderReads of them in the prefixes, and at most kMostGameFolderReads in the setups'
// games, so that a home folder of any size costs a bounded time and a large store library
// leaves the prefixes their share.
inline constexpr int kMostFolderReads = 1000;
inline constexpr int kMostGameFolderReads = 1000;
std::string NewestInstalledGame(const GameSearch& where);
