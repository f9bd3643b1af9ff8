# What the end-to-end tests share, sourced by each after it has set `program`, the built
# EditorStarter: a temporary folder that holds the user's home and XDG folders, a real X server,
# the program started in a folder, recording stand-ins, and the main window's controls.
# `path_with_wine` is the PATH the program gets unless `start` is given another.

work=$(mktemp -d)
xvfb_pid=
app_pid=
source_pid=  # a drag source, while a test has one open
at_cleanup=()  # commands that undo what a test set up, such as a mount, before its files go
cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "The test ended with $status. The program's stderr:" >&2
    cat "$work/stderr" >&2 2>/dev/null || true
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid" && echo "The program had ended with 0." >&2 ||
        echo "The program had ended with $?." >&2
    fi
  fi
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$source_pid" ] || kill "$source_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  local command
  for command in "${at_cleanup[@]}"; do eval "$command" || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits, a bounded while (a minute: a busy machine may be slow), until the command succeeds.
wait_for() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The user's folders are the test's own, and no Wine of the user's has a say.
mkdir -p "$work/home" "$work/records" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
unset WINE WINEPREFIX

# stand_in FILE NAME [VARIABLE...]: a program that writes its working folder, then one argument a
# line, to records/NAME, its WINEPREFIX ("WINEPREFIX=..." or "no WINEPREFIX") to
# records/NAME.prefix, and each VARIABLE the same way, one a line, to records/NAME.variables.
stand_in() {
  local file=$1 name=$2 variable
  shift 2
  mkdir -p "$(dirname "$file")"
  {
    printf '#!/bin/sh\nrecord=%s\n' "$work/records/$name"
    printf '%s\n' 'if [ "${WINEPREFIX+set}" ]; then echo "WINEPREFIX=$WINEPREFIX"; else echo "no WINEPREFIX"; fi >"$record.prefix"'
    for variable in "$@"; do
      printf 'if [ "${%s+set}" ]; then echo "%s=$%s"; else echo "no %s"; fi\n' \
        "$variable" "$variable" "$variable" "$variable"
    done | sed '1s/^/{ /; $s/$/; } >"$record.variables"/'
    printf '%s\n' '{ pwd -P; for a in "$@"; do printf "%s\n" "$a"; done; } >"$record.part" && mv "$record.part" "$record"'
  } >"$file"
  chmod +x "$file"
}

# Recording stand-ins of wine and xdg-open on the PATH the program gets, as `path_with_wine`.
wine_and_opener_stand_ins() {
  stand_in "$work/bin/wine" wine
  stand_in "$work/bin/xdg-open" xdg-open
  path_with_wine=$work/bin:$PATH
}

# expect_in_prefix STAND_IN PREFIX ACTION FOLDER ARGUMENT...: the action starts the stand-in
# with WINEPREFIX set to the prefix, in the folder, with exactly these arguments.
expect_in_prefix() {
  local stand_in=$1 wine_prefix=$2
  shift 2
  expect_started "$stand_in" "$@"
  [ "$(cat "$work/records/$stand_in.prefix")" = "WINEPREFIX=$wine_prefix" ] ||
    fail "$stand_in ran with $(cat "$work/records/$stand_in.prefix"), not in $wine_prefix"
}

# expect_variables STAND_IN NAME=VALUE...: the stand-in's last start had exactly these variables.
expect_variables() {
  local stand_in=$1
  shift
  printf '%s\n' "$@" >"$work/expected"
  diff "$work/expected" "$work/records/$stand_in.variables" || fail "$stand_in got other variables"
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb

# start FOLDER [PATH [ARGUMENT]]: starts the program in FOLDER.
start() {
  rm -f "$work"/records/*
  (cd "$1" && PATH=${2:-$path_with_wine} exec "$program" ${3:+"$3"}) 2>"$work/stderr" &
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
create() { click 164 306; }
start_rovalt() { click 524 306; }
edit_track_file() { click 80 82; }
open_track() { click 60 50; }
exit_button() { click 300 306; }
type_name() {
  click 224 50
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" --delay 20 "$1"
}

# expect_started STAND_IN ACTION FOLDER ARGUMENT...: the action starts the stand-in in the
# folder with exactly these arguments.
expect_started() {
  local record=$work/records/$1
  rm -f "$record"
  "$2"
  wait_for test -f "$record" || fail "$1 was not started"
  shift 2
  printf '%s\n' "$@" >"$work/expected"
  diff "$work/expected" "$record" || fail "$1 was started otherwise"
}

error_box() { xdotool search --onlyvisible --name '^Rovalt Editor Starter$' | head -n1; }
no_error_box() { [ -z "$(error_box)" ]; }
# Presses OK in the error box. The box may still be getting its final window: try again then.
dismiss_error_box() {
  xdotool key --window "$(error_box)" Return 2>/dev/null || true
  sleep 0.2
  no_error_box
}

# expect_refused ACTION TEXT: the action brings up the error box and starts nothing; the
# program's stderr holds the text.
expect_refused() {
  "$1"
  timeout 30 xdotool search --sync --onlyvisible --name '^Rovalt Editor Starter$' >/dev/null ||
    fail "no error box"
  wait_for dismiss_error_box || fail "the error box stays"
  [ -z "$(ls "$work/records")" ] || fail "something was started: $(ls "$work/records")"
  grep -qF "$2" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
}

# answer_dialog TITLE TEXT ACTION: runs the action, which opens the dialog, types the text into
# its name box and confirms it. The first Return may only close the name box's completion list.
# The Return that accepts closes the dialog, so the key's release may find its window gone: that
# is no failure.
answer_dialog() {
  local title=$1 text=$2 dialog
  "$3"
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) ||
    fail "no dialog \"$title\""
  xdotool key --window "$dialog" ctrl+a
  xdotool type --window "$dialog" --delay 20 "$text"
  # A Return sent while an accepted dialog is still closing would reach the main window and
  # could open the dialog again: a busy machine gets ten seconds before the next Return.
  dialog_gone() { ! xdotool search --onlyvisible --name "^$title\$" >/dev/null; }
  for _ in $(seq 6); do
    xdotool key --window "$dialog" Return 2>/dev/null || true
    for _ in $(seq 100); do dialog_gone && break 2; sleep 0.1; done
  done
  dialog_gone || fail "the dialog \"$title\" stays"
  # Qt drops a click on the main window while it still counts the closing dialog as modal, a
  # moment after the dialog's window has gone; nothing outside tells when that moment is over.
  sleep 0.5
}
pick_track() { answer_dialog 'Select a Rovalt track' "$1" open_track; }
search_button() { click 324 242; }
choose_location() { answer_dialog 'Verzeichnis auswählen' "$1" search_button; }
