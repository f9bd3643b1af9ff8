#!/usr/bin/env bash
# The information window end to end: the program is installed, started as its desktop entry
# says in a real X server, and driven with the mouse.
#   info_window_e2e.sh BUILD_DIR SUPPORT_ADDRESS
set -euo pipefail
build=$1
support_address=$2

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
entry=$work/usr/share/applications/example.rovalt_editor.EditorStarter.desktop
command=$(sed -n 's/^Exec=//p' "$entry")

# A stand-in for the desktop's URL handler that notes each argument it gets on a line.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened"
STANDIN
chmod +x "$work/bin/xdg-open"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

mkdir "$work/game"
# The program keeps the last game folder in the config folder: one of the test's own.
(cd "$work/game" && PATH="$work/bin:$work/usr/bin:$PATH" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=xcb exec $command) 2>"$work/stderr" &
pids+=($!)

# Waits until a visible window has exactly this title, and prints its id.
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
# Waits until no visible window has this title.
gone() { while xdotool search --onlyvisible --name "^$1\$" >/dev/null; do sleep 0.1; done; }
# Clicks at a point of the window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
position() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }

main=$(window 'Rovalt Editor Starter \(by Tarnek\)')
click "$main" 52 306  # Help
info=$(window Info)
# Centred on the 1024 x 768 screen; without a window manager there is no frame.
[ "$(position "$info")" = "238,174" ] || fail "first showing not centred: $(position "$info")"

xdotool windowmove --sync "$info" 100 80  # the user moves it away
click "$info" 270 399  # OK
gone Info
click "$main" 52 306
info=$(window Info)
[ "$(position "$info")" = "100,80" ] || fail "not shown where it was left: $(position "$info")"

click "$info" 300 128  # E-Mail
while [ ! -s "$work/opened" ]; do sleep 0.1; done
[ "$(cat "$work/opened")" = "mailto: $support_address" ] || fail "opened: $(cat "$work/opened")"
click "$info" 270 399
gone Info
