#pragma once

#include <string>

namespace platform {

// Where and with which Wine a Windows program of the game runs. A game keeps its registry, fonts
// and settings in the prefix it was installed in, and the Wine that made that prefix is the one
// to run it with: another one would start in another prefix or "update" this one.

// The Wine prefix the program is installed in: the nearest folder at or above the program's
// folder, symlinks resolved, that holds a folder "drive_c" and a file "system.reg", as Wine makes
// them ("system.reg" appears once Wine has shut the prefix down the first time). Empty when
// there is none.
std::string WinePrefixOf(const std::string& program);

// The Wine for programs of the prefix (empty for none), the first that applies:
//  1. the program that $WINE names, as winetricks reads it: an absolute path to an executable
//     file, or a name on the PATH;
//  2. Lutris: a game configuration "lutris/games/*.yml" in the XDG data or config folder whose
//     "game:" has "prefix:" this prefix and whose "wine:" has "version: V" names
//     "lutris/runners/wine/V/bin/wine" in the data folder;
//  3. Bottles: the prefix's own "bottle.yml" with "Runner: R" names "runners/R/bin/wine" beside
//     the "bottles" folder that holds the bottle;
//  4. "wine" on the PATH.
// The configuration files are read as plain text, at most 64 KiB each; one that is missing,
// unreadable, larger or of another shape is passed over. Empty when no Wine is found.
std::string GameWine(const std::string& prefix);

}  // namespace platform
