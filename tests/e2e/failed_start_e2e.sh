#!/usr/bin/env bash
# The built launcher under a real X server, with Wines that fail at once, end well, fail later or
# keep running. A start that fails at once comes up in the error box with its last output and
# leaves its output in the editor's log; the others show nothing, and a program still running
# outlives the launcher.
# Usage: failed_start_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

mkdir -p "$work/game"
printf 'MZ' >"$work/game/Rovalt.exe"
printf 'MZ' >"$work/game/editor.exe"
game=$(cd "$work/game" && pwd -P)
log=$XDG_STATE_HOME/rovalt-editor-starter/editor.exe.log
missing='err:module:import_dll Library d3dx9_43.dll (needed by L"editor.exe") not found'

# wine_that FOLDER COMMANDS: a Wine in the folder that writes its process id to records/wine.pid,
# then runs the shell commands.
wine_that() {
  mkdir -p "$work/$1"
  printf '#!/bin/sh\necho $$ >"%s/records/wine.part"; mv "%s/records/wine.part" "%s/records/wine.pid"\n%s\n' \
    "$work" "$work" "$work" "$2" >"$work/$1/wine"
  chmod +x "$work/$1/wine"
}
wine_that failing "echo 'starting editor.exe'; echo '$missing' >&2; exit 3"
wine_that fine "echo 'editor closed' >&2"
wine_that running "exec sleep 60"
wine_that late "sleep 6; exit 3"
wine_pid() { wait_for test -f "$work/records/wine.pid" || fail "wine was not started"; cat "$work/records/wine.pid"; }

# Fails at once: the box comes within 7 seconds with the last line; the log holds the start.
start "$game" "$work/failing:$PATH"
create
timeout 7 xdotool search --sync --onlyvisible --name '^Rovalt Editor Starter$' >/dev/null ||
  fail "no error box within 7 seconds"
grep -qFx "$missing" "$work/stderr" && grep -qF "The whole output is in the log \"$log\"" "$work/stderr" ||
  fail "the box's text: $(cat "$work/stderr")"
grep -qFx "command: $work/failing/wine $game/editor.exe -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk" "$log" &&
  grep -qFx "$missing" "$log" || fail "the log: $(cat "$log")"
wait_for dismiss_error_box || fail "the error box stays"
exit_button
expect_exit_zero

# ends_quietly WINE: Create starts the editor through the Wine in the folder WINE, which ends and
# is reaped, so no zombie stays behind, and no box comes up.
ends_quietly() {
  start "$game" "$work/$1:$PATH"
  create
  pid=$(wine_pid)
  wait_for sh -c "! kill -0 $pid 2>/dev/null" || fail "wine was not reaped"
  sleep 1
  no_error_box || fail "an error box came up"
}

# Ends well.
ends_quietly fine
grep -qFx 'editor closed' "$log" || fail "the log: $(cat "$log")"
exit_button
expect_exit_zero

# Fails after the 5 seconds within which a failure is one to start.
ends_quietly late
exit_button
expect_exit_zero

# Keeps running: no box, and the launcher's end leaves it running.
start "$game" "$work/running:$PATH"
create
pid=$(wine_pid)
sleep 1
no_error_box || fail "an error box came up"
exit_button
expect_exit_zero
sleep 1
kill -0 "$pid" 2>/dev/null || fail "wine ended with the launcher"
kill "$pid"
echo "PASS"
