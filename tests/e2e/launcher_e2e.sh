#!/usr/bin/env bash
# The built launcher under a real X server, in a game folder laid out as Wine installs the game:
# "Rovalt.exe" and "editor.exe" only, Windows letter case, every file with the execute bit as
# NTFS and exFAT drives show them. Stand-ins for wine and xdg-open, first on the PATH, record
# how they were started; HOME and the config folder lie inside the test's folder.
# Usage: launcher_e2e.sh EDITOR_STARTER CLOSE_WINDOW DRAG_FILE SCREENSHOT.png DESKTOP_ENTRY
set -euo pipefail
program=$1
close_window=$2
drag_file=$3
screenshot=$4
desktop_entry=$5
source "$(dirname "$0")/session.sh"

colour='srgb(200,40,160)'
game_folder() {
  mkdir -p "$1/Tracks/Tarnek" "$1/x"
  printf 'MZ' >"$1/Rovalt.exe"
  printf 'MZ' >"$1/editor.exe"
  printf '1000 500\n' >"$1/Tracks/Tarnek/Loop.trk"
  convert -size 1000x500 "xc:$colour" -strip "PNG24:$1/Tracks/Tarnek/Loop-pat.png"
  find "$1" -type f -exec chmod +x {} +
}
game_folder "$work/game"
game_folder "$work/other-game"
game=$(cd "$work/game" && pwd -P)
other_game=$(cd "$work/other-game" && pwd -P)
mkdir -p "$work/elsewhere"
for name in wine xdg-open; do stand_in "$work/bin/$name" "$name"; done
stand_in "$work/bin-without-wine/xdg-open" xdg-open
path_with_wine=$work/bin:$PATH
path_without_wine=$work/bin-without-wine

# A point of the preview inside the image and inside the placeholder's white box.
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
preview_is() { import -window "$window" "$work/shot.png" && [ "$(pixel 400 100)" = "$1" ]; }
pattern_shown() { preview_is "$colour"; }
no_image_shown() { preview_is 'srgb(255,255,255)'; }

start "$game"

# The window is drawn: its area holds the colours of frames, text and faces.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 712 ] && [ "$HEIGHT" -eq 345 ] || fail "window size ${WIDTH}x$HEIGHT"
drawn() {
  import -window root "$work/root.png"
  [ "$(convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+$Y" -format %k info:)" -gt 8 ]
}
wait_for drawn || fail "the window was not drawn"
import -window "$window" "$screenshot"

# Docks pair the window with the desktop entry by its class, and show the icon it carries.
wm_class=$(xprop -id "$window" WM_CLASS)
[ "${wm_class#*, }" = "\"$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")\"" ] ||
  fail "the window class is not the desktop entry's StartupWMClass: $wm_class"
xprop -id "$window" -notype 32c _NET_WM_ICON | grep -q "^_NET_WM_ICON = 256, 256, " ||
  fail "the window carries no icon"

expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
expect_started wine start_rovalt "$game" "$game/Rovalt.exe"

# A track name that a command shell would run reaches the editor as plain words.
type_name '$(touch pwned); rm -rf x'
expect_started wine create "$game" "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 '$(touch' 'pwned);' rm -rf x.trk
[ ! -e "$game/pwned" ] && [ ! -e "$work/pwned" ] && [ -d "$game/x" ] || fail "a command ran"

# The name typed the Windows way finds the track and its pattern: no error box, the pattern
# fills the preview fitted to 320x160 at (8, 60) of the preview group, its size goes to the
# editor, and the editor gets the name exactly as typed.
type_name 'Tracks\Tarnek\Loop'
wait_for pattern_shown || fail "the pattern image is not shown"
no_error_box || fail "an error box came up"
for corner in "368 76" "687 76" "368 235" "687 235"; do
  [ "$(pixel $corner)" = "$colour" ] || fail "the image does not reach $corner"
done
background=$(pixel 528 66)  # the preview group above the image
[ "$background" != "$colour" ] && [ "$(pixel 528 245)" = "$background" ] ||
  fail "the group's background is not kept above and below the image"
expect_started wine create "$game" "$game/editor.exe" -x 1000 -y 500 -tx 1000 -ty 500 'Tracks\Tarnek\Loop.trk'
expect_started xdg-open edit_track_file "$game" "$game/Tracks/Tarnek/Loop.trk"

# The track picked in the open-file dialog, then the same track dropped from a file manager.
type_name 'Unnamed'
wait_for no_image_shown || fail "the placeholder is not shown"
pick_track "$game/Tracks/Tarnek/Loop.trk"
wait_for pattern_shown || fail "the pattern image is not shown after the dialog"
expect_started wine create "$game" "$game/editor.exe" -x 1000 -y 500 -tx 1000 -ty 500 Tracks/Tarnek/Loop.trk
cp "$work/records/wine" "$work/picked"

# Drags the file from a drag source onto the name box.
drop() {
  "$drag_file" "$1" &
  source_pid=$!
  local source
  source=$(timeout 30 xdotool search --sync --onlyvisible --name '^drag source$' | head -n1) ||
    fail "no drag source"
  xdotool mousemove --window "$source" 50 50 mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((100 * step)) 150
    sleep 0.1
  done
  xdotool mousemove --window "$window" 224 50 mouseup 1
}
type_name 'Unnamed'
wait_for no_image_shown || fail "the placeholder is not shown"
drop "$game/Tracks/Tarnek/Loop.trk"
wait_for pattern_shown || fail "the pattern image is not shown after the drop"
kill "$source_pid"
source_pid=
expect_started wine create "$game" "$game/editor.exe" -x 1000 -y 500 -tx 1000 -ty 500 Tracks/Tarnek/Loop.trk
diff "$work/picked" "$work/records/wine" || fail "the drop and the dialog differ"

# The pattern of a new track is saved after start-up, as image programs save: into a new file
# that then replaces the name. The window follows it, and Create sends its size.
type_name 'Tracks\Tarnek\Fresh'
wait_for no_image_shown || fail "the placeholder is not shown for the new track"
convert -size 800x600 "xc:$colour" -strip "PNG24:$game/Tracks/Tarnek/saving.png"
mv "$game/Tracks/Tarnek/saving.png" "$game/Tracks/Tarnek/Fresh-pat.png"
wait_for pattern_shown || fail "the pattern saved after start-up is not shown"
no_error_box || fail "an error box came up"
expect_started wine create "$game" "$game/editor.exe" -x 800 -y 600 -tx 800 -ty 600 'Tracks\Tarnek\Fresh.trk'

"$close_window" "$window"
expect_exit_zero
[ "$(cat "$XDG_CONFIG_HOME/rovalt-editor-starter/location")" = "$game" ] ||
  fail "the game folder was not remembered"

# Without wine, Start Rovalt shows an error box and starts nothing.
start "$game" "$path_without_wine"
expect_refused start_rovalt "shell open: Cannot open \"$game/Rovalt.exe\": Wine is needed to start it, and none was found."
exit_button
expect_exit_zero

# Started from the desktop menu, in the home folder: the game folder of the last run.
start "$work/home"
expect_started wine start_rovalt "$game" "$game/Rovalt.exe"
exit_button
expect_exit_zero

# Started with a game folder as its argument: that folder.
start "$work/elsewhere" "" "$other_game"
expect_started wine start_rovalt "$other_game" "$other_game/Rovalt.exe"
exit_button
expect_exit_zero
[ "$(cat "$XDG_CONFIG_HOME/rovalt-editor-starter/location")" = "$other_game" ] ||
  fail "the new game folder was not remembered"
echo "PASS"
