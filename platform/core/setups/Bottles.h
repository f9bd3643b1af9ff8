#pragma once

#include "platform/core/setups/Setup.h"

namespace platform {

// A game in a Bottles bottle: the program's prefix lies in a folder "bottles", and its own
// "bottle.yml" has "Runner: R", a Wine build "runners/R/bin/wine" beside that folder. Its games
// are the bottles of native Bottles (in the XDG data folder) and of its Flatpak, named by their
// "Name:", else by their folder.
const Setup& BottlesSetup();

}  // namespace platform
