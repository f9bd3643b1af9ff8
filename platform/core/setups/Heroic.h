#pragma once

#include "platform/core/setups/Setup.h"

namespace platform {

// Heroic Games Launcher: GOG, Epic and Amazon games, and games added by hand. Its installed-games
// files say where each game lies; the game's settings (GamesConfig/APPNAME.json, with what they
// lack from config.json's defaultSettings) name its Wine prefix and its Wine or Proton.
const Setup& HeroicSetup();

}  // namespace platform
