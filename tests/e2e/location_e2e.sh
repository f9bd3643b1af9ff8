#!/usr/bin/env bash
# The built launcher under a real X server: where it starts and how it keeps the game folder,
# however the user reached it. A first start from the desktop menu finds the game in a Wine
# prefix; a remembered location that is a FIFO does not stop it; a folder typed untidily in
# Search and a game folder reached through a symlink work as the folder itself.
# Usage: location_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

wine_and_opener_stand_ins
remembered=$XDG_CONFIG_HOME/rovalt-editor-starter/location

# The game as Wine installed it, in a prefix of its own.
wine_prefix=$HOME/.wine-rovalt
game=$wine_prefix/drive_c/Games/Rovalt
mkdir -p "$game/Tracks/Tarnek"
printf 'WINE REGISTRY Version 2\n' >"$wine_prefix/system.reg"
printf 'MZ' >"$game/Rovalt.exe"
printf 'MZ' >"$game/editor.exe"
printf '1000 500\n' >"$game/Tracks/Tarnek/Loop.trk"
find "$game" -type f -exec chmod +x {} +
# An older prefix with an older copy of the game.
old=$HOME/.wine/drive_c/Program\ Files/Rovalt
mkdir -p "$old"
printf 'MZ' >"$old/Rovalt.exe"
touch -d '2020-01-01' "$old/Rovalt.exe"

# The first start from the desktop menu, in the home folder, with a FIFO where the remembered
# location would be: the newest game found, in its prefix, and remembered in a regular file.
mkdir -p "$(dirname "$remembered")"
mkfifo "$remembered"
start "$HOME"
expect_started wine start_rovalt "$game" "$game/Rovalt.exe"
[ "$(cat "$work/records/wine.prefix")" = "WINEPREFIX=$wine_prefix" ] || fail "not in the game's prefix"
exit_button
expect_exit_zero
[ -f "$remembered" ] && [ "$(cat "$remembered")" = "$game" ] || fail "the game folder was not remembered"

# A folder typed untidily in Search: the editor starts in the folder itself.
mkdir -p "$work/elsewhere"
start "$work/elsewhere"
choose_location "$HOME//.WINE-ROVALT/drive_c/./games/rovalt/"
expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
exit_button
expect_exit_zero
[ "$(cat "$remembered")" = "$game" ] || fail "the untidy folder was remembered: $(cat "$remembered")"

# Started in the game folder through a symlink, as from a games disk linked into ~/Games: the
# folder keeps the name it was reached by, and a track picked through the link, or by its real
# path in other letter case, is the track.
mkdir -p "$HOME/Games"
ln -s "$game" "$HOME/Games/Rovalt"
start "$HOME/Games/Rovalt"
for picked in "$HOME/Games/Rovalt/Tracks/Tarnek/Loop.trk" "$game/tracks/tarnek/LOOP.TRK"; do
  type_name 'Unnamed'
  pick_track "$picked"
  expect_started wine create "$game" "$HOME/Games/Rovalt/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Tracks/Tarnek/Loop.trk
done
exit_button
expect_exit_zero
[ "$(cat "$remembered")" = "$HOME/Games/Rovalt" ] || fail "the link was not remembered: $(cat "$remembered")"
echo "PASS"
