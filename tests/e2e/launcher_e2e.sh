#!/usr/bin/env bash
# The built launcher under a real X server, in a game folder of its own with a stand-in editor
# that records how it was started.
# Usage: launcher_e2e.sh EDITOR_STARTER CLOSE_WINDOW SCREENSHOT.png
set -euo pipefail
program=$1
close_window=$2
screenshot=$3

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits, a bounded while, until the command succeeds.
wait_for() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
  return 1
}

game=$work/game
mkdir -p "$game/x"
: > "$game/Rovalt.exe"
cat > "$game/editor" <<'SCRIPT'
#!/bin/sh
{ pwd -P; for a in "$@"; do printf '%s\n' "$a"; done; } > "$0.part" && mv "$0.part" "$0.record"
SCRIPT
chmod +x "$game/editor"
game=$(cd "$game" && pwd -P)

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$work/config  # where the program keeps the last game folder

start() {
  (cd "$game" && exec "$program") &
  app_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Rovalt Editor Starter \(by Tarnek\)$' | head -n1) ||
    fail "no window titled \"Rovalt Editor Starter (by Tarnek)\""
}

# Waits for the program to end and checks its exit code.
expect_exit_zero() {
  wait_for sh -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "exit code $status"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Clicks "Create Track" and checks what the stand-in editor recorded: its working folder, then
# one argument a line.
expect_editor_started_with() {
  rm -f "$game/editor.record"
  click 164 306
  wait_for test -f "$game/editor.record" || fail "the editor was not started"
  printf '%s\n' "$game" "$@" > "$work/expected"
  diff "$work/expected" "$game/editor.record" || fail "the editor was started otherwise"
}

start

# The window is drawn: its area holds the colours of frames, text and faces.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 712 ] && [ "$HEIGHT" -eq 345 ] || fail "window size ${WIDTH}x$HEIGHT"
drawn() {
  import -window root "$work/root.png"
  [ "$(convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+$Y" -format %k info:)" -gt 8 ]
}
wait_for drawn || fail "the window was not drawn"
import -window "$window" "$screenshot"

expect_editor_started_with -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk

# A track name that a command shell would run reaches the editor as plain words.
click 224 50
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" --delay 20 '$(touch pwned); rm -rf x'
expect_editor_started_with -x 640 -y 480 -tx 640 -ty 400 '$(touch' 'pwned);' rm -rf x.trk
[ ! -e "$game/pwned" ] && [ ! -e "$work/pwned" ] && [ -d "$game/x" ] || fail "a command ran"

"$close_window" "$window"
expect_exit_zero

start
click 300 306  # Exit
expect_exit_zero

# The default track's pattern image fills the preview, fitted to 320x160 at (8, 60) of the
# preview group, and gives its size to the editor's command line.
colour='srgb(200,40,160)'
convert -size 1000x500 "xc:$colour" -strip "PNG24:$game/Unnamed-pat.png"
start
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
shown() { import -window "$window" "$work/shot.png" && [ "$(pixel 528 156)" = "$colour" ]; }
wait_for shown || fail "the pattern image is not shown"
for corner in "368 76" "687 76" "368 235" "687 235"; do
  [ "$(pixel $corner)" = "$colour" ] || fail "the image does not reach $corner"
done
background=$(pixel 528 66)  # the preview group above the image
[ "$background" != "$colour" ] && [ "$(pixel 528 245)" = "$background" ] ||
  fail "the group's background is not kept above and below the image"
expect_editor_started_with -x 1000 -y 500 -tx 1000 -ty 500 Unnamed.trk
click 300 306
expect_exit_zero
echo "PASS"
