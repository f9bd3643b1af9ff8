#!/usr/bin/env bash
# The built launcher under a real X server, with the game installed in a Wine prefix the ways
# Linux users install Windows games: by Lutris with a Wine or a Proton build, in a Bottles bottle,
# in a prefix of its own. The
# editor and the game run in the game's prefix, with the Wine that prefix belongs to. Recording
# stand-ins take the place of each Wine; HOME and the XDG folders lie inside the test's folder.
# Usage: wine_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# prefix FOLDER: a Wine prefix with the game installed in it, as Wine leaves it.
prefix() {
  mkdir -p "$1/drive_c/Games/Rovalt"
  printf 'WINE REGISTRY Version 2\n' >"$1/system.reg"
  printf 'MZ' >"$1/drive_c/Games/Rovalt/Rovalt.exe"
  printf 'MZ' >"$1/drive_c/Games/Rovalt/editor.exe"
  find "$1/drive_c" -type f -exec chmod +x {} +
}

lutris=$HOME/Games/rovalt
prefix "$lutris"
mkdir -p "$XDG_DATA_HOME/lutris/games"
cat >"$XDG_DATA_HOME/lutris/games/rovalt-1700000000.yml" <<YAML
game:
  exe: $lutris/drive_c/Games/Rovalt/Rovalt.exe
  prefix: $lutris
name: Rovalt
runner: wine
slug: rovalt
system: {}
wine:
  version: lutris-8.0-1-x86_64
YAML
stand_in "$XDG_DATA_HOME/lutris/runners/wine/lutris-8.0-1-x86_64/bin/wine" lutris-wine

# A game Lutris runs with a GE-Proton build, as Lutris writes its configuration. The build's Wine
# records the variables that tell it where its libraries are, then records its start.
proton_game=$HOME/Games/rovalt-ge
prefix "$proton_game"
cat >"$XDG_DATA_HOME/lutris/games/rovalt-1700000001.yml" <<YAML
game:
  exe: $proton_game/drive_c/Games/Rovalt/Rovalt.exe
  prefix: $proton_game
game_slug: rovalt
name: Rovalt
requires: null
script:
  files: []
slug: rovalt-1700000001
system: {}
version: Installer
wine:
  battleye: true
  dxvk: true
  eac: true
  version: GE-Proton9-20
year: 2004
YAML
proton=$XDG_DATA_HOME/lutris/runners/wine/GE-Proton9-20
mkdir -p "$proton/files/lib/wine" "$proton/files/lib64/wine"
printf '#!/usr/bin/env python3\n' >"$proton/proton"
chmod +x "$proton/proton"
stand_in "$proton/files/bin/recorded-wine" proton-wine
cat >"$proton/files/bin/wine" <<SCRIPT
#!/bin/sh
printf '%s\n' "LD_LIBRARY_PATH=\$LD_LIBRARY_PATH" "WINEDLLPATH=\$WINEDLLPATH" >"$work/records/libraries"
exec "\$(dirname "\$0")/recorded-wine" "\$@"
SCRIPT
chmod +x "$proton/files/bin/wine"

bottle=$HOME/.local/share/bottles/bottles/Rovalt
prefix "$bottle"
printf 'Arch: win64\nName: Rovalt\nRunner: soda-7.0-9\nVersioning: false\n' >"$bottle/bottle.yml"
stand_in "$HOME/.local/share/bottles/runners/soda-7.0-9/bin/wine" bottles-wine

own_prefix=$HOME/.wine-rovalt
prefix "$own_prefix"

wine_and_opener_stand_ins
stand_in "$work/own/wine" own-wine
mkdir -p "$work/bin-without-wine"

# A Lutris game runs with the runner its configuration names, though wine is on the PATH.
game=$lutris/drive_c/Games/Rovalt
start "$work" "" "$game"
expect_in_prefix lutris-wine "$lutris" start_rovalt "$game" "$game/Rovalt.exe"
expect_in_prefix lutris-wine "$lutris" create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
exit_button
expect_exit_zero

# WINE names the Wine to use, over Lutris's; the prefix stays the game's.
WINE=$work/own/wine start "$work" "" "$game"
expect_in_prefix own-wine "$lutris" start_rovalt "$game" "$game/Rovalt.exe"
exit_button
expect_exit_zero

# A Lutris game with a Proton build runs with the build's own Wine in the Lutris prefix, its
# libraries found before the inherited ones.
game=$proton_game/drive_c/Games/Rovalt
LD_LIBRARY_PATH=/opt/gl start "$work" "" "$game"
expect_in_prefix proton-wine "$proton_game" create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
files=$proton/files
printf '%s\n' "LD_LIBRARY_PATH=$files/lib64:$files/lib:/opt/gl" "WINEDLLPATH=$files/lib64/wine:$files/lib/wine" >"$work/expected"
diff "$work/expected" "$work/records/libraries" || fail "the Proton build's Wine got other libraries"
exit_button
expect_exit_zero

# A first start with nothing remembered finds the newest game that a setup knows of, though it
# lies outside the usual places: here a Lutris game on another drive, which then runs in its
# prefix there.
drive_game="$work/Games SSD/rovalt"
prefix "$drive_game"
mv "$drive_game/drive_c/Games" "$drive_game/drive_c/GOG Games"
touch -d "@$(($(date +%s) + 60))" "$drive_game/drive_c/GOG Games/Rovalt/Rovalt.exe"
mkdir -p "$XDG_CONFIG_HOME/lutris/games"
cat >"$XDG_CONFIG_HOME/lutris/games/rovalt-on-drive.yml" <<YAML
game:
  exe: $drive_game/drive_c/GOG Games/Rovalt/Rovalt.exe
  prefix: $drive_game
wine:
  version: lutris-8.0-1-x86_64
YAML
rm -rf "$XDG_CONFIG_HOME/rovalt-editor-starter"
game="$drive_game/drive_c/GOG Games/Rovalt"
start "$HOME"
expect_in_prefix lutris-wine "$drive_game" start_rovalt "$game" "$game/Rovalt.exe"
exit_button
expect_exit_zero
rm -rf "$drive_game" "$XDG_CONFIG_HOME/lutris"

# A Bottles bottle runs with its runner.
game=$bottle/drive_c/Games/Rovalt
start "$work" "" "$game"
expect_in_prefix bottles-wine "$bottle" create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
exit_button
expect_exit_zero

# A prefix of its own with wine on the PATH: the game's prefix, over the inherited one.
game=$own_prefix/drive_c/Games/Rovalt
WINEPREFIX=$HOME/.wine start "$work" "" "$game"
expect_in_prefix wine "$own_prefix" start_rovalt "$game" "$game/Rovalt.exe"
exit_button
expect_exit_zero

# No Wine at all: the error box names the prefix and says how to get a Wine; nothing starts.
start "$work" "$work/bin-without-wine" "$game"
expect_refused start_rovalt "shell open: Cannot open \"$game/Rovalt.exe\": Wine is needed to start it in the Wine prefix \"$own_prefix\", and none was found. Install Debian's \"wine\" package (sudo apt install wine) or name one in the WINE variable, as in WINE=/path/to/wine"
exit_button
expect_exit_zero
echo "PASS"
