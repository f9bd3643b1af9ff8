#pragma once

#include <string>

#include "platform/core/setups/Setup.h"

namespace platform {

// The Wine prefix the program is installed in: the nearest folder at or above the program's
// folder, symlinks resolved, that holds a folder "drive_c" and a file "system.reg", as Wine makes
// them ("system.reg" appears once Wine has shut the prefix down the first time). Empty when
// there is none. Lutris and Bottles keep their games in such prefixes too.
std::string WinePrefixOf(const std::string& program);

// A game in a Wine prefix of its own, started by `wine` from the PATH in the program's prefix
// (without one, in whatever prefix the environment names). Its games are the prefixes ~/.wine*,
// named "~/.wine-rovalt" in the setup "Wine". It answers for every Windows program.
const Setup& PlainPrefixSetup();

}  // namespace platform
