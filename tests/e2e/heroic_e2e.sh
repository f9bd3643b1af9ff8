#!/usr/bin/env bash
# The built launcher under a real X server, with the game installed by Heroic: a GOG game with a
# Wine build and an Epic game with a Proton, as Heroic's files name them. Recording stand-ins take
# the place of the Wine and the Proton; a wine on the PATH must not be used.
# Usage: heroic_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# game FOLDER: the game as the store installs it, every file with the execute bit.
game() {
  mkdir -p "$1"
  printf 'MZ' >"$1/Rovalt.exe"
  printf 'MZ' >"$1/editor.exe"
  chmod +x "$1/Rovalt.exe" "$1/editor.exe"
}

heroic=$XDG_CONFIG_HOME/heroic
mkdir -p "$heroic/gog_store" "$heroic/legendaryConfig/legendary" "$heroic/GamesConfig"

gog=$HOME/Games/Heroic/Rovalt
game "$gog"
wine_build=$heroic/tools/wine/Wine-GE-Proton8-26
cat >"$heroic/gog_store/installed.json" <<JSON
{
  "installed": [
    {
      "platform": "windows",
      "executable": "",
      "install_path": "$gog",
      "appName": "1207658930",
      "versionEtag": "\"0c8f3a\""
    }
  ]
}
JSON
cat >"$heroic/GamesConfig/1207658930.json" <<JSON
{
  "1207658930": {
    "autoInstallDxvk": true,
    "winePrefix": "~/Games/Heroic/Prefixes/default/Rovalt",
    "wineVersion": {
      "bin": "$wine_build/bin/wine",
      "name": "Wine - Wine-GE-Proton8-26",
      "type": "wine"
    }
  },
  "version": "v0",
  "explicit": true
}
JSON
stand_in "$wine_build/bin/wine" heroic-wine

epic="$HOME/Games/Heroic/Rovalt Epic"
game "$epic"
epic_prefix=$HOME/Games/Heroic/Prefixes/default/RovaltEpic
mkdir -p "$epic_prefix/pfx"
proton="$HOME/.local/share/Steam/compatibilitytools.d/GE-Proton9-20 (Beta)/proton"
printf '{"Sparrow": {"app_name": "Sparrow", "install_path": "%s", "title": "Rovalt"}}' "$epic" \
  >"$heroic/legendaryConfig/legendary/installed.json"
printf '{"Sparrow":{"winePrefix":"%s","wineVersion":{"bin":"%s","name":"Proton - GE-Proton9-20","type":"proton"}},"version":"v0","explicit":true}' \
  "$epic_prefix" "$proton" >"$heroic/GamesConfig/Sparrow.json"
stand_in "$proton" heroic-proton STEAM_COMPAT_DATA_PATH STEAM_COMPAT_CLIENT_INSTALL_PATH

wine_and_opener_stand_ins

# The GOG game runs with the Wine build its settings name, in its prefix under "~".
start "$work" "" "$gog"
expect_in_prefix heroic-wine "$HOME/Games/Heroic/Prefixes/default/Rovalt" start_rovalt "$gog" "$gog/Rovalt.exe"
exit_button
expect_exit_zero

# The Epic game runs through its Proton in the prefix's pfx; with no Steam installed, Proton is
# told the folder Steam would have.
start "$work" "" "$epic"
expect_in_prefix heroic-proton "$epic_prefix/pfx" create "$epic" runinprefix "$epic/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
expect_variables heroic-proton "STEAM_COMPAT_DATA_PATH=$epic_prefix" "STEAM_COMPAT_CLIENT_INSTALL_PATH=$HOME/.steam/steam"
exit_button
expect_exit_zero

# A removed Proton: the error box says so and nothing starts.
rm "$proton"
start "$work" "" "$epic"
expect_refused start_rovalt "the Proton that Heroic's settings name for this game, \"$proton\", is missing"
exit_button
expect_exit_zero
echo "PASS"
