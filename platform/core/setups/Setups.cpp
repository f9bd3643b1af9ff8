#include <vector>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/setups/Bottles.h"
#include "platform/core/setups/Heroic.h"
#include "platform/core/setups/Lutris.h"
#include "platform/core/setups/PlainPrefix.h"
#include "platform/core/setups/Setup.h"
#include "platform/core/setups/Steam.h"

namespace platform {

SetupPlaces CurrentSetupPlaces() {
    return {.home = AbsoluteVariable("HOME"), .dataHome = DataHome(), .configHome = ConfigHome()};
}

const std::vector<const Setup*>& Setups() {
    // A store's own setup comes before the prefix setups: its game's prefix may look like a
    // plain one, but only the store knows its Wine.
    static const std::vector<const Setup*> setups = {
        &SteamSetup(), &HeroicSetup(), &LutrisSetup(), &BottlesSetup(), &PlainPrefixSetup(),
    };
    return setups;
}

std::vector<InstalledGame> InstalledGames(const SetupPlaces& places) {
    std::vector<InstalledGame> games;
    // A game whose folder has gone is no longer installed, whatever a store's files say.
    for (const Setup* setup : Setups())
        for (InstalledGame& game : setup->Games(places))
            if (DirectoryExists(game.folder)) games.push_back(std::move(game));
    return games;
}

}  // namespace platform
