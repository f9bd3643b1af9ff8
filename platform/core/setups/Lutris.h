#pragma once

#include "platform/core/setups/Setup.h"

namespace platform {

// A game installed by Lutris: a game configuration "lutris/games/*.yml" in the XDG data or
// config folder whose "game:" has "prefix:" the program's prefix, and whose "wine:" has
// "version: V", a folder "lutris/runners/wine/V" in the data folder. A Wine build there runs
// as "bin/wine"; a Proton build (its folder holds "proton") as its own Wine, "files/bin/wine"
// ("dist/bin/wine" in older builds), with its libraries found as its "proton" script finds
// them. A configuration that names no runner of these shapes is not this way. Its games are
// named by the configuration's "game_slug:", else its "name:".
const Setup& LutrisSetup();

}  // namespace platform
