#!/usr/bin/env bash
# The built launcher under a real X server, with the game on a drive that finds a name in any
# letter case, as exFAT and vfat drives do: the game folder reached in other letter case is the
# location as the drive spells it, started and remembered so, and a track picked by its stored
# path, or started in the stored spelling and picked in another, is the track.
# Usage: spelling_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/fuse.sh"
fuse_or_skip
source "$here/session.sh"

wine_and_opener_stand_ins
remembered=$XDG_CONFIG_HOME/rovalt-editor-starter/location

# A Wine prefix on the drive, with the game in it.
stored=$work/stored
mkdir -p "$stored/drive_c/Games/Rovalt/Tracks/Tarnek"
printf 'WINE REGISTRY Version 2\n' >"$stored/system.reg"
printf 'MZ' >"$stored/drive_c/Games/Rovalt/Rovalt.exe"
printf 'MZ' >"$stored/drive_c/Games/Rovalt/editor.exe"
printf '1000 500\n' >"$stored/drive_c/Games/Rovalt/Tracks/Tarnek/Loop.trk"
find "$stored" -type f -exec chmod +x {} +
drive=$work/usb
mount_fuse "$drive" "$here/folding_fs.py" "$stored"
game=$drive/drive_c/Games/Rovalt

start "$drive/DRIVE_C/games/ROVALT"
expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
[ "$(cat "$work/records/wine.prefix")" = "WINEPREFIX=$drive" ] || fail "not in the drive's prefix"
pick_track "$game/Tracks/Tarnek/Loop.trk"
expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Tracks/Tarnek/Loop.trk
exit_button
expect_exit_zero
[ "$(cat "$remembered")" = "$game" ] || fail "remembered as $(cat "$remembered")"

start "$game"
pick_track "$drive/DRIVE_C/GAMES/rovalt/tracks/TARNEK/loop.trk"
expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Tracks/Tarnek/Loop.trk
exit_button
expect_exit_zero
echo "PASS"
